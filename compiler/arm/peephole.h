// The ARM rules of the peephole optimiser: two shifts become one, and a branch around a few instructions becomes
// conditional execution.
#pragma once

#include "asm/optimizer.h"

class TCpuAsmOptimizer final : public TAsmOptimizer {
public:
    using TAsmOptimizer::TAsmOptimizer;

private:
    bool peephole_pass1_cpu(tai*& item) override;
    void optimize_pass2_cpu() override;

    void try_conditional_execution(tai_cpu_abstract& branch);
};
