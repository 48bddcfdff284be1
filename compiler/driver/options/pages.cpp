// The logo, the information page, the short answers and the help pages.
#include "driver/options/pages.h"

#include "base/host/system.h"
#include "base/messages.h"
#include "base/setting_names.h"
#include "base/target_info.h"
#include "base/text/text.h"
#include "base/version.h"
#include "driver/driver.h"
#include "driver/options/option.h"

#include <optional>

namespace {

std::vector<std::string_view> page_lines(msg page)
{
    return split_lines(get_message_text(page));
}

void write_page_line(std::string_view line)
{
    emit_message_text(lvl_normal, line);
}

/// A line of the information page that holds the macro is written once for each item.
struct InfoList {
    std::string_view macro;
    std::vector<std::string> items;
};

std::vector<InfoList> info_lists()
{
    std::vector<std::string> targets;
    for (const ttargetinfo& target : registered_targets())
        targets.push_back(target.name + (target.flags.has(tf_under_development) ? " (under development)" : ""));
    // Every name that -Cf and -Oo accept, and no other.
    std::vector<std::string> fpus;
    for (size_t fpu = fpu_soft; fpu < std::size(fpu_type_names); ++fpu)
        if (usable_fpu_types.has(static_cast<tarmfputype>(fpu)))
            fpus.emplace_back(fpu_type_names[fpu]);
    return {{"$OSTARGETS", targets},
            {"$INSTRUCTIONSETS", {arm_cpu_type_names + cpu_armv3, std::end(arm_cpu_type_names)}},
            {"$FPUINSTRUCTIONSETS", fpus},
            {"$OPTIMIZATIONS", {optimizer_switch_names + opt_level1, std::end(optimizer_switch_names)}}};
}

void write_info_line(std::string_view line, const std::vector<InfoList>& lists)
{
    for (const InfoList& list : lists) {
        if (line.find(list.macro) == std::string_view::npos)
            continue;
        for (const std::string& item : list.items)
            write_page_line(fill_template(line, {{list.macro, item}}));
        return;
    }
    write_page_line(line);
}

struct HelpLine {
    int level;
    std::string text;
};

/// A line of the catalogue reads "A*2Cr_Check ranges": processor, feature, level, option and text.
/// Nothing for the lines about other processors and features.
std::optional<HelpLine> format_help_line(std::string_view line)
{
    constexpr struct {
        int indentation;
        int option_width;
    } layouts[] = {{0, 0}, {2, 7}, {6, 11}, {9, 11}};
    constexpr size_t option_start = 3;

    const size_t option_end = line.find('_', option_start);
    if (option_end == std::string_view::npos || (line[0] != '*' && line[0] != 'A') ||
        (line[1] != '*' && line[1] != 'g') || line[2] < '0' || line[2] > '3')
        return std::nullopt;

    const int level = line[2] - '0';
    const std::string_view option = line.substr(option_start, option_end - option_start);
    std::string text = make_spaces(layouts[level].indentation);
    if (option != "*")
        text += pad_with_spaces(concat_text({option == " " ? "" : "-", option}), layouts[level].option_width);
    return HelpLine{level, text.append(line.substr(option_end + 1))};
}

bool user_wants_next_page()
{
    emit_message(msg::press_enter);
    return !equal_nocase(read_console_line(), "q");
}

std::optional<std::string> info_answer(std::string_view question)
{
    const std::pair<std::string_view, std::string> answers[] = {
        {"D", std::string(build_date_string)},
        {"SO", lower_shortstring(host_target_record.short_name)},
        {"SP", std::string(cpu_family_name(host_target_record.cpu))},
        {"TO", target_short_name},
        {"TP", target_cpu_name},
        {"V", std::string(version_string)},
        {"W", std::string(full_version_string)},
    };
    for (const auto& [letters, answer] : answers)
        if (letters == question)
            return answer;
    return std::nullopt;
}

} // namespace

void write_logo()
{
    for (std::string_view line : page_lines(msg::logo))
        write_page_line(line);
}

void write_info_page()
{
    const std::vector<InfoList> lists = info_lists();
    for (std::string_view line : page_lines(msg::info_page))
        write_info_line(line, lists);
    abort_option_processing();
}

void write_help_pages(HelpPaging paging)
{
    const bool pause_between_pages = paging == paging_pause;
    constexpr int heading_lines = 4;
    constexpr int lines_per_page = 22;

    write_logo();
    emit_message(msg::usage, compiler_program_name());
    int lines_written = heading_lines;
    int previous_level = 0;
    for (std::string_view raw : page_lines(msg::help_page)) {
        const std::optional<HelpLine> line = format_help_line(raw);
        if (!line)
            continue;
        if (line->level == 0 && previous_level != 0) {
            write_page_line("");
            ++lines_written;
        }
        if (lines_written > lines_per_page) {
            if (pause_between_pages && !user_wants_next_page())
                break;
            lines_written = 0;
        }
        write_page_line(line->text);
        previous_level = line->level;
        ++lines_written;
    }
    abort_option_processing();
}

void write_info_answers(std::string_view request)
{
    std::string answers;
    for (std::string_view rest = request; !rest.empty();) {
        const std::string_view question = rest.substr(0, rest.front() == 'S' || rest.front() == 'T' ? 2 : 1);
        rest.remove_prefix(question.size());
        if (question == "_")
            continue;
        const std::optional<std::string> answer = info_answer(question);
        if (!answer)
            reject_option(concat_text({"-i", request}));
        answers += (answers.empty() ? "" : " ") + *answer;
    }
    if (answers.empty())
        return;
    write_console_line(answers);
    abort_option_processing();
}
