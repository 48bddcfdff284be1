// The text form of trees. Each class prints its own data lines; the frame around them is here.
#include "nodes/node_printer.h"

#include "symbols/def.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t indentation_step = 3;
constexpr size_t max_indentation = 255;

// clang-format off
constexpr std::array<std::string_view, node_kind_count> node_kind_names = {
    "<emptynode>", "addn", "muln", "subn", "divn", "symdifn", "modn", "assignn", "loadn", "rangen",
    "ltn", "lten", "gtn", "gten", "equaln", "unequaln", "inn", "orn", "xorn", "shrn",
    "shln", "slashn", "andn", "subscriptn", "derefn", "addrn", "ordconstn", "typeconvn", "calln", "callparan",
    "realconstn", "unaryminusn", "asmn", "vecn", "pointerconstn", "stringconstn", "notn", "inlinen", "niln", "errorn",
    "typen", "setelementn", "setconstn", "blockn", "statementn", "ifn", "breakn", "continuen", "whilerepeatn", "forn",
    "exitn", "withn", "casen", "labeln", "goton", "tryexceptn", "raisen", "tryfinallyn", "onn", "isn",
    "asn", "starstarn", "arrayconstructn", "arrayconstructrangen", "tempcreaten", "temprefn", "tempdeleten",
    "addoptn", "nothingn", "loadvmtaddrn", "guidconstn", "rttin", "loadparentfpn", "dataconstn"};
// clang-format on

} // namespace

std::string_view node_kind_name(tnodekind kind)
{
    return node_kind_names[kind];
}

void NodePrinter::line(std::string_view content)
{
    start_line();
    write(content);
    end_line();
}

void NodePrinter::start_line()
{
    text.append(std::min(depth * indentation_step, max_indentation), ' ');
}

void NodePrinter::tree(NodeView node)
{
    if (node.get())
        node->print_tree(*this);
    else
        line("nil");
}

void NodePrinter::open(const tnode& node)
{
    start_line();
    write("(");
    node.print_node_info(*this);
    end_line();
    ++depth;
}

void NodePrinter::close()
{
    --depth;
    line(")");
}

void NodePrinter::list(const tbinarynode& first)
{
    for (const tbinarynode* link = &first; link; link = as<tbinarynode>(link->right)) {
        open(*link);
        tree(link->left);
        end_line();
        close();
    }
}

void tnode::print_node_info(NodePrinter& out) const
{
    out.write(node_kind_name(kind));
    out.write(", resultdef = ");
    out.write(result_def ? '"' + result_def->get_type_name() + '"' : "<nil>");
    out.write(", pos = (" + std::to_string(position.line) + "," + std::to_string(position.column) + ")");
    out.write(", loc = ");
    out.write(location_kind_name(location.loc));
    out.write(", expectloc = ");
    out.write(location_kind_name(expected_location));
}

void tnode::print_tree(NodePrinter& out) const
{
    out.open(*this);
    print_node_data(out);
    out.close();
}
