// The log is opened anew for each routine, so that it is complete whatever happens to the compiler afterwards.
#include "parser/routine/tree_log.h"

#include "base/host/file.h"
#include "base/messages.h"
#include "nodes/node_printer.h"
#include "parser/routine/routine_body.h"

static bool open_tree_log(HostFile& log, FileMode mode)
{
    if (log.open("tree.log", mode))
        return true;
    emit_message_text(lvl_error, "Error creating tree.log");
    return false;
}

void create_tree_log()
{
    HostFile log;
    open_tree_log(log, fm_create);
}

void write_tree_log(const tcgprocinfo& routine)
{
    HostFile log;
    if (!open_tree_log(log, fm_append))
        return;
    const std::string rule(78, '*');
    log.write("\n" + rule + "\n\n" + routine.procdef().get_full_procedure_name() + "\n\n\n" + rule + "\n\n");
    NodePrinter printer;
    printer.tree(routine.routine_tree);
    log.write(printer.text);
}
