// What the process does when it runs out of stack or memory, or the disk fails.
//
// A stack overflow shows as a segmentation fault just beyond the stack's limit. Its handler needs a stack of its own,
// and leaves every other fault to whoever handled it before: the system, or a sanitiser.
#include "base/host/system.h"

#include <algorithm>
#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/resource.h>

namespace {

/// Linux leaves at least 128 MB below the stack unmapped, whatever the limit was at the start of the process.
constexpr rlim_t wanted_stack_size = 120 << 20;
/// How far beyond the limit a large frame may reach.
constexpr uintptr_t overflow_margin = 1 << 20;

void (*report_error)(RuntimeError) = nullptr;
uintptr_t stack_top = 0;
struct sigaction previous_fault_action;
char fault_stack[64 * 1024];

bool is_stack_overflow(uintptr_t address)
{
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    return address < stack_top && limit.rlim_cur != RLIM_INFINITY &&
           stack_top - address < limit.rlim_cur + overflow_margin;
}

void handle_fault(int signal, siginfo_t* fault, void* /*context*/)
{
    if (is_stack_overflow(reinterpret_cast<uintptr_t>(fault->si_addr)))
        end_with_run_time_error(rte_stack_overflow);
    // On return the faulting instruction runs again.
    sigaction(signal, &previous_fault_action, nullptr);
}

} // namespace

void install_run_time_error_handler(void (*report)(RuntimeError))
{
    report_error = report;
    std::set_new_handler([] { end_with_run_time_error(rte_out_of_memory); });

    stack_top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const stack_t stack{.ss_sp = fault_stack, .ss_flags = 0, .ss_size = sizeof fault_stack};
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = handle_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(SIGSEGV, &action, &previous_fault_action);
}

void end_with_run_time_error(RuntimeError error)
{
    if (report_error)
        report_error(error);
    std::fflush(nullptr);
    std::_Exit(error);
}

void enlarge_stack()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur >= wanted_stack_size)
        return;
    limit.rlim_cur = std::min(wanted_stack_size, limit.rlim_max);
    setrlimit(RLIMIT_STACK, &limit);
}

FloatingPointMask::FloatingPointMask() : old_traps(fedisableexcept(FE_ALL_EXCEPT)) {}

FloatingPointMask::~FloatingPointMask()
{
    if (old_traps > 0) {
        std::feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(old_traps);
    }
}
