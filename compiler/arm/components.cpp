/*
 * Plugs the ARM back end into the compiler's global registration points. Some of them are given a
 * factory or a class, while the parameter manager and the two code generators are single objects
 * built on the spot. Node classes go in by a separate call.
 */
#include "arm/components.h"

#include "arm/asm_reader.h"
#include "arm/calling_convention.h"
#include "arm/frame.h"
#include "arm/generator/arithmetic64.h"
#include "arm/generator/code_generator.h"
#include "arm/gnu_writer.h"
#include "arm/nodes/node_classes.h"
#include "arm/peephole.h"

void register_arm_components()
{
    instruction_class.set(
        [](tarmopcode opcode) -> std::unique_ptr<tai_cpu_abstract> { return taicpu::create(opcode); });
    asm_optimizer_class.set<TCpuAsmOptimizer>();
    procinfo_class.set<tarmprocinfo>();
    parameter_manager = std::make_unique<tarmparamanager>();
    code_generator = std::make_unique<tcgarm>();
    code_generator64 = std::make_unique<tcg64farm>();
    register_arm_gnu_assembler();
    register_arm_asm_reader();
}

void register_arm_node_classes()
{
    register_arm_add_node();
    register_arm_arithmetic_nodes();
    register_arm_conversion_nodes();
    register_arm_case_node();
}
