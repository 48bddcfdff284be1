// Old-style objects, classes, interfaces and C++ classes. The member table lays out the type's own fields after
// those of the parent; inherited members are found by walking `parent`.
#pragma once

#include <memory>
#include <utility>

#include "base/text/guid.h"
#include "symbols/defs/record_def.h"

class tobjectdef;
class tprocdef;

enum tobjectkind : uint8_t {
    obk_none = 0,
    obk_class = 1,
    obk_object = 2,
    obk_com_interface = 3,
    obk_corba_interface = 6,
    obk_cpp_class = 7,
    obk_dispinterface = 8,
};

enum ObjectOption : uint8_t {
    oo_forward = 1,
    // A descendant inherits this group.
    oo_has_virtual = 2,
    oo_has_private = 3,
    oo_has_protected = 4,
    oo_has_strict_private = 5,
    oo_has_strict_protected = 6,
    oo_has_constructor = 7,
    oo_has_destructor = 8,

    oo_vmt_pointer = 9, ///< an instance has a pointer to the virtual method table
    oo_has_message_string = 10,
    oo_has_message_integer = 11,
    oo_published = 12, ///< may have published members
    oo_has_default_property = 13,
};
using tobjectoptionset = enum_set<ObjectOption>;

/// The entry type of an interface that is implemented by the methods of the class itself.
inline constexpr int32_t standard_interface_entry = 0;
/// That of an interface which a property delegates to a field.
inline constexpr int32_t field_interface_entry = 3;

/// One interface that a class implements.
class TImplementedInterface {
public:
    tobjectdef* interface_def = nullptr;
    tunitref interface_def_ref;
    int32_t entry_type = standard_interface_entry;
    int32_t io_offset = -1;    ///< where an instance holds the pointer to the interface's method table
    int32_t field_offset = -1; ///< what the interface table lists in its place for other entry types
    TImplementedInterface* vtable_owner = nullptr; ///< the entry whose method table this one uses
    std::vector<tprocdef*> implementing_procs;     ///< one for each method of the interface

    static TImplementedInterface* create(tobjectdef* interface);

    void add_name_mapping(std::string_view interface_method, std::string_view implementing_method);
    /// Empty when the method is not mapped.
    std::string get_name_mapping(std::string_view interface_method) const;
    void add_implementing_proc(tprocdef* method) { implementing_procs.push_back(method); }
    /// Whether the methods of `other` begin with all of these; `count` is then their number, else 0.
    bool has_same_implementing_procs(const TImplementedInterface& other, int32_t& count) const;
    TImplementedInterface* get_copy_of_interface() const { return arena_new<TImplementedInterface>(*this); }

private:
    std::vector<std::pair<std::string, std::string>> name_mappings;
};

class tobjectdef final : public tabstractrecorddef {
public:
    tobjectkind object_kind = obk_none;
    int32_t vmt_pointer_offset = 0;
    tobjectdef* parent = nullptr;
    std::string object_name; ///< in upper case
    std::string object_real_name;
    tobjectoptionset object_options;
    std::vector<tprocdef*> virtual_methods; ///< in VMT order; not stored in unit files
    tguid iid{};                            ///< of an interface
    std::string iid_text;
    std::vector<TImplementedInterface*> implemented_interfaces;

    /// An interface declared without an identification keeps a zero GUID, which is no identity to ask for.
    bool has_interface_id() const { return !iid_text.empty(); }

    using tabstractrecorddef::tabstractrecorddef;
    static tobjectdef* create(tobjectkind kind, std::string_view name, tobjectdef* parent);

    /// COM, CORBA or dispatch interface.
    bool is_any_interface() const
    {
        return object_kind == obk_com_interface || object_kind == obk_corba_interface ||
               object_kind == obk_dispinterface;
    }
    /// A variable of the type is a pointer to the instance.
    bool is_held_by_reference() const { return object_kind == obk_class || is_any_interface(); }
    bool can_implement_interfaces() const { return object_kind == obk_class || object_kind == obk_corba_interface; }

    /// Does nothing when there is a parent already.
    void set_parent(tobjectdef* new_parent);
    void insert_vmt_field();
    /// To be called at the end of the declaration: pads an unpacked old-style object to its alignment, so that the
    /// elements of an array of them are aligned.
    void finish_layout();
    void check_forward_resolved();
    tprocdef* find_destructor() const;
    TImplementedInterface* find_implemented_interface(const tobjectdef* interface) const;
    int32_t get_vmt_method_offset(int32_t index) const;
    std::string get_vmt_mangled_name() const;
    /// Whether a field is of a managed type. For an old-style object the inherited fields count too.
    bool members_need_init() const;

    std::string get_type_name() const override;
    int32_t get_size() const override;
    int32_t get_alignment() const override;
    tdef* get_parent_def() const override { return parent; }
    bool is_publishable() const override { return is_held_by_reference(); }
    bool needs_init_table() const override;
    bool is_related(const tdef* ancestor) const override;
    tdef* get_copy() override;
    void build_unitref() override;
    void resolve_unitref() override;
    void transfer(Tcompilerppufile& file) override;

private:
    bool is_aligned_like_record() const;
    void transfer_implemented_interfaces(Tcompilerppufile& file);

    tunitref parent_ref;
};

inline tobjectdef* root_class_def = nullptr;     ///< TObject
inline tobjectdef* root_interface_def = nullptr; ///< IUnknown

/// The object type whose body the parser is reading.
inline tobjectdef* object_being_declared = nullptr;

// These accept null and definitions of any kind.

inline tobjectkind object_kind_of(const tdef* def)
{
    return def && def->def_kind == dk_object ? as<tobjectdef>(def)->object_kind : obk_none;
}

inline bool is_class(const tdef* def)
{
    return object_kind_of(def) == obk_class;
}

inline bool is_object(const tdef* def)
{
    return object_kind_of(def) == obk_object;
}

inline bool is_cpp_class(const tdef* def)
{
    return object_kind_of(def) == obk_cpp_class;
}

inline bool is_com_interface(const tdef* def)
{
    return object_kind_of(def) == obk_com_interface;
}

inline bool is_dispinterface(const tdef* def)
{
    return object_kind_of(def) == obk_dispinterface;
}

/// COM or CORBA; not a dispatch interface.
inline bool is_interface(const tdef* def)
{
    return is_com_interface(def) || object_kind_of(def) == obk_corba_interface;
}

inline bool is_class_or_interface(const tdef* def)
{
    return is_class(def) || is_interface(def);
}

inline bool is_implicit_pointer_object(const tdef* def)
{
    return is_class_or_interface(def) || is_dispinterface(def);
}
