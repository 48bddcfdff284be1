#include "asm/symbol.h"

#include "base/messages.h"

void TAsmSymbol::drop_symbol_ref()
{
    if (--ref_count < 0)
        report_internal_error(200211121);
}

std::unique_ptr<TAsmSymbol> TAsmSymbol::create_alternative_symbol(int32_t number)
{
    return std::make_unique<TAsmSymbol>(get_name() + "_" + std::to_string(number), binding, symbol_type);
}

TAsmLabel::TAsmLabel(std::string name, tasmsymbolbinding binding, tasmsymbolkind symbol_type, int32_t number,
                     tlabelkind kind)
    : TAsmSymbol(std::move(name), binding, symbol_type), label_number(number), label_kind(kind)
{
    // Another object file may refer to a global label, so it is always written.
    if (binding == sb_global)
        add_symbol_ref();
}

const std::string& TAsmLabel::get_name()
{
    add_symbol_ref();
    return name;
}

std::unique_ptr<TAsmSymbol> TAsmLabel::create_alternative_symbol(int32_t number)
{
    if (binding != sb_local && binding != sb_global)
        report_internal_error(2006053101);
    return std::make_unique<TAsmLabel>(get_name() + "_" + std::to_string(number), binding, symbol_type, label_number,
                                       label_kind);
}
