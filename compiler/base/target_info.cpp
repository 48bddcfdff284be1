// The registries of targets, assemblers, archivers, resource compilers and debug formats.
#include "base/target_info.h"

#include "base/host/system.h"
#include "base/text/text.h"

#include <algorithm>
#include <vector>

// Keeps id-ordered registries of plain records and, beside them, one current record of each kind,
// which selecting an id overwrites with a copy. Choosing a target drives the rest: its record
// names the assembler, archiver, resource compiler and debug format to select, and the target's
// name strings are derived from it. Registration has to come before selection, since an
// unregistered id selects nothing. The host's record is kept apart, and one of its flags decides
// how target directories are named.
ttargetinfo active_target_record;
ttargetinfo host_target_record;
tassemblerrecord asm_info;
tarchiverinfo ar_info;
trescompilerinfo res_info;
tdebugformatinfo dbg_info;

CpuFamily target_cpu;
std::string target_short_name;
std::string target_cpu_name;
std::string target_full_name;

namespace {

/// Records in the order of their ids; `id_field` is the member that holds the id.
template <typename Record, auto id_field>
class TargetRegistry {
public:
    // Inserts before the first record whose id is not lower, so the order holds without sorting:
    // with ids 31 and 45 present, 38 goes in front of 45. An equal id is overwritten in place
    // after a warning, so ids stay unique.
    void add(const Record& record, std::string_view kind)
    {
        const auto place = std::find_if(records.begin(), records.end(),
                                        [&](const Record& other) { return other.*id_field >= record.*id_field; });
        if (place == records.end() || (*place).*id_field != record.*id_field) {
            records.insert(place, record);
            return;
        }
        write_console_line(concat_text({"Warning: ", kind, " is already registered!"}));
        *place = record;
    }

    const Record* find(uint8_t id) const
    {
        for (const Record& record : records)
            if (record.*id_field == id)
                return &record;
        return nullptr;
    }

    // On an unknown id `current` keeps its old contents; a caller that needs it cleared must do
    // that itself.
    bool select(uint8_t id, Record& current) const
    {
        const Record* record = find(id);
        if (record)
            current = *record;
        return record != nullptr;
    }

    std::vector<Record> records;
};

TargetRegistry<ttargetinfo, &ttargetinfo::system> targets;
TargetRegistry<tassemblerrecord, &tassemblerrecord::id> assemblers;
TargetRegistry<tarchiverinfo, &tarchiverinfo::id> archivers;
TargetRegistry<trescompilerinfo, &trescompilerinfo::id> resource_compilers;
TargetRegistry<tdebugformatinfo, &tdebugformatinfo::id> debug_format_registry;

} // namespace

std::string_view cpu_family_name(CpuFamily family)
{
    constexpr std::string_view names[] = {"",   "i386", "m68k",   "alpha", "powerpc", "sparc",
                                          "vm", "ia64", "x86_64", "mips",  "arm",     "powerpc64"};
    // The enum's value is the index, so the table must follow the order of `CpuFamily`:
    // `family_arm` is 10 and gives "arm". The views refer to string literals and outlive the call.
    return names[family];
}

const std::string& target_directory_name()
{
    // The host's flag picks between the target's names: "wince" on a host with short file names,
    // otherwise "arm-wince".
    return host_target_record.flags.has(tf_short_file_names) ? target_short_name : target_full_name;
}

void register_target(const ttargetinfo& record)
{
    targets.add(record, "Target");
}

void register_archiver(const tarchiverinfo& record)
{
    archivers.add(record, "ar");
}

void register_resource_compiler(const trescompilerinfo& record)
{
    resource_compilers.add(record, "resourcecompiler");
}

void register_assembler_record(const tassemblerrecord& record)
{
    assemblers.add(record, "Assembler");
}

void register_debug_format_record(const tdebugformatinfo& record)
{
    debug_format_registry.add(record, "DebugInfo");
}

void set_source_os(const ttargetinfo& record)
{
    if (!host_target_record.name.empty())
        write_console_line("Warning: Source OS Redefined!");
    host_target_record = record;
}

bool set_target(ttargetid id)
{
    // The record must be in place before the calls below, because `set_assembler` checks the
    // assembler against `active_target_record.system`.
    if (!targets.select(id, active_target_record))
        return false;
    set_assembler(active_target_record.assembler);
    set_archiver(active_target_record.archiver);
    // A target without a resource compiler must not inherit that of the default target.
    if (!set_resource_compiler(active_target_record.res_compiler))
        res_info = {};
    set_debug_format(active_target_record.debug_format);

    target_cpu = active_target_record.cpu;
    target_short_name = lower_shortstring(active_target_record.short_name);
    target_cpu_name = cpu_family_name(target_cpu);
    target_full_name = target_cpu_name + "-" + target_short_name;
    return true;
}

bool set_assembler(AssemblerId id)
{
    const tassemblerrecord* record = assemblers.find(id);
    // An assembler bound to `target_wince` is refused while `target_linux` is active; one with
    // `target_none` passes for every target.
    if (!record || (record->supported_target != target_none && record->supported_target != active_target_record.system))
        return false;
    asm_info = *record;
    return true;
}

bool set_archiver(ArchiverId id)
{
    return archivers.select(id, ar_info);
}

bool set_resource_compiler(ResourceCompilerId id)
{
    return resource_compilers.select(id, res_info);
}

bool set_debug_format(DebugFormatId id)
{
    return debug_format_registry.select(id, dbg_info);
}

void select_default_target()
{
    set_target(target_wince);
    // An empty name marks a host not yet set; one given earlier through `set_source_os` is kept.
    if (host_target_record.name.empty())
        host_target_record = active_target_record;
}

ttargetid find_target_by_name(std::string_view name)
{
    for (const ttargetinfo& target : targets.records)
        if (equal_nocase(target.short_name, name))
            return target.system;
    return target_none;
}

AssemblerId find_assembler_by_name(std::string_view name)
{
    for (const tassemblerrecord& assembler : assemblers.records)
        if (equal_nocase(assembler.id_text, name))
            return assembler.id;
    return assembler_none;
}

const tassemblerrecord* find_assembler_record(AssemblerId id)
{
    // Points into the registry's vector, so registering another assembler may invalidate it.
    return assemblers.find(id);
}

std::span<const ttargetinfo> registered_targets()
{
    return targets.records;
}
