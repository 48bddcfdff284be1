// The parts of the assembler layer and the back end that can be driven without a Pascal source.
#include "arm/instruction.h"
#include "arm/literal_pools.h"
#include "arm/peephole.h"
#include "asm/asm_data.h"
#include "asm/inline/evaluator.h"
#include "asm/leb128.h"
#include "asm/line_cursor.h"
#include "base/cast.h"
#include "base/scoped_value.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <string>

namespace {

TEST(Leb128, EncodesTheBoundaryValues)
{
    const auto encode = [](auto write, auto value) {
        std::vector<uint8_t> bytes(max_leb128_size);
        bytes.resize(write(bytes.data(), value));
        return bytes;
    };
    EXPECT_EQ(encode(write_uleb128, 127U), (std::vector<uint8_t>{0x7F}));
    EXPECT_EQ(encode(write_uleb128, 300U), (std::vector<uint8_t>{0xAC, 0x02}));
    EXPECT_EQ(encode(write_sleb128, 64), (std::vector<uint8_t>{0xC0, 0x00}));
    EXPECT_EQ(encode(write_sleb128, -64), (std::vector<uint8_t>{0x40}));
    EXPECT_EQ(encode(write_sleb128, -128), (std::vector<uint8_t>{0x80, 0x7F}));
    EXPECT_EQ(uleb128_size(UINT64_MAX), max_leb128_size);
    EXPECT_EQ(sleb128_size(INT64_MIN), max_leb128_size);
}

// The text writer asks for a number's room once, counted at the longest that its type can take, and writes it
// unchecked. The ends of each range are the longest; one digit short, and the text would be cut.
TEST(LineCursor, WritesEveryIntegerTypeAtTheEndsOfItsRangeWithinItsRoom)
{
    const auto write_ends = [](auto zero) {
        using Number = decltype(zero);
        for (const Number number : {std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()}) {
            std::array<char, longest_decimal<Number>> room{};
            LineCursor line(room.data());
            line.put_decimal(number);
            EXPECT_EQ(std::string_view(room.data(), line.position()), std::to_string(number));
        }
    };
    write_ends(int8_t{});
    write_ends(uint8_t{});
    write_ends(int16_t{});
    write_ends(uint16_t{});
    write_ends(int32_t{});
    write_ends(uint32_t{});
    write_ends(int64_t{});
    write_ends(uint64_t{});
}

// A name from a table is copied at the table's width, so what follows it, even an empty name, must land at the end
// of the name and not of its padding.
TEST(LineCursor, PiecesFollowATableNameAndNotItsPadding)
{
    static constexpr std::string_view names[] = {"", "eq", "ldrsb"};
    constexpr auto texts = pad_names<padded_width(names)>(names);
    std::array<char, 4 * texts[0].text.size() + 8> room{};
    LineCursor line(room.data());
    line.put(texts[2]);
    line.put(texts[0]);
    line.put(texts[1]);
    line.put(", #");
    line.put_decimal(-1);
    line.put('!');
    EXPECT_EQ(std::string_view(room.data(), line.position()), std::string_view("ldrsbeq, #-1!"));
}

// The reference and the asm block's variable share one pointer, so a copy, a move or a new operand must each take
// over the right one and free the one it replaces; sanitised builds see a part that leaks or is freed twice.
TEST(InstructionOperand, CopiesMovesAndReplacesWhicheverPartItHolds)
{
    tinstroperand local;
    local.oper_type = oper_local;
    local.set_local(std::make_unique<tlocaloperand>(tlocaloperand{.local_offset = 12}));
    const tinstroperand copy = local;
    ASSERT_TRUE(copy.local);
    EXPECT_EQ(copy.local->local_offset, 12);

    tinstroperand moved;
    moved = std::move(local);
    ASSERT_TRUE(moved.local);
    EXPECT_EQ(moved.local->local_offset, 12);
    EXPECT_EQ(local.ref, nullptr);

    auto instruction = create_op(arm_ldr, reg_r0, base_reference(reg_r1, 8));
    instruction->operands[1] = std::move(moved);
    instruction->load_ref_operand(1, base_reference(reg_r2, 4));
    const auto twin = instruction->make_copy();
    const tinstroperand& reference = as<taicpu>(*twin).operands[1];
    ASSERT_EQ(reference.oper_type, oper_ref);
    EXPECT_EQ(reference.ref->base, reg_r2);
    EXPECT_EQ(reference.ref->offset, 4);
    EXPECT_EQ(as<taicpu>(*twin).operands[0].reg, reg_r0);
}

// An instruction has room for the operands that it was made with; one loaded beyond them moves them all, and a
// copy has room for exactly those that it uses. Each must keep every operand and its owned part.
TEST(InstructionOperand, KeepsItsOperandsWhenTheyOutgrowTheirRoom)
{
    auto instruction = create_op(arm_ldr, reg_r0, base_reference(reg_r1, 8));
    instruction->load_shifterop_operand(2, shift_by(shift_lsl, 3));
    instruction->load_ref_operand(3, base_reference(reg_r3, 12));
    instruction->load_const_operand(0, 7);
    ASSERT_EQ(instruction->operand_count, 4);
    EXPECT_EQ(instruction->operands[0].value, 7);
    EXPECT_EQ(instruction->operands[1].ref->offset, 8);
    EXPECT_EQ(instruction->operands[2].shifterop.shift_amount, 3);

    const auto twin = instruction->make_copy();
    instruction.reset();
    const auto& copy = as<taicpu>(*twin);
    ASSERT_EQ(copy.operand_count, 4);
    EXPECT_EQ(copy.operands[1].ref->base, reg_r1);
    EXPECT_EQ(copy.operands[2].shifterop.shift_mode, shift_lsl);
    EXPECT_EQ(copy.operands[3].ref->offset, 12);
}

TEST(AsmEvaluator, FollowsItsPriorities)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"1<4", 16},
        {"-1>28", 15},
        {"100-8>1", 96},
        {"2--3", 5},
        {"~1+2", ~3},
        {"1|2", 3},
        {"(1&2)", 0},
        {"(8|2)*2", 20},
        {"3*(6^3+1)", 6},
        {"(1|2&3)", 3},
        {"(-2147483648)", INT32_MIN},
        {"2*(-3)", -6},
        {"-(+2-(-1))", -3},
        {"-2147483648", INT32_MIN},
        {"-2147483648/-1", INT32_MIN},
        {"-7%4", -3},
        {"1<33", 2},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(calculate_expression(text), value) << text;
}

class AsmListTest : public testing::Test {
protected:
    TAsmLabel* label() { return data.get_jump_label(); }
    void place(TAsmLabel* label) { code.concat(create_label_item(label)); }
    void branch(TAsmLabel* target, tarmcondition condition = cond_none)
    {
        code.concat(create_branch(target, condition));
    }
    void work(int count)
    {
        while (count-- > 0)
            emit(code, arm_add, reg_r0, reg_r0, 1);
    }

    // The mnemonics, with the label numbers of branches and of the labels still in use.
    std::string optimised()
    {
        TCpuAsmOptimizer(code).optimize();
        std::string text;
        for (tai& item : code) {
            if (const auto* instruction = item_if<taicpu>(&item)) {
                text.append(opcode_name(instruction->opcode)).append(condition_name(instruction->condition));
                text += instruction->is_jump ? " " + instruction->operands[0].ref->symbol->name + "; " : "; ";
            } else if (const auto* place = item_if<tai_label>(&item); place && place->label->is_symbol_used()) {
                text += place->label->name + ": ";
            }
        }
        return text;
    }

    TAsmData data{"test"};
    scoped_value<TAsmData*> active{active_asm_data, &data};
    TAsmList code;
};

TEST_F(AsmListTest, ShortBranchBecomesConditionalExecution)
{
    TAsmLabel* behind = label();
    branch(behind, cond_eq);
    work(2);
    place(behind);
    EXPECT_EQ(optimised(), "addne; addne; ");
}

TEST_F(AsmListTest, DeadCodeAndBranchesToTheNextLabelGo)
{
    TAsmLabel* next = label();
    branch(next);
    work(2);
    place(next);
    work(1);
    EXPECT_EQ(optimised(), "add; ");
}

TEST_F(AsmListTest, BranchOverBranchTurnsAround)
{
    TAsmLabel *over = label(), *far = label();
    branch(over, cond_eq);
    branch(far);
    place(over);
    work(5);
    place(far);
    work(1);
    EXPECT_EQ(optimised(), "bne j2; add; add; add; add; add; j2: add; ");
}

// Each branch of a chain goes straight to its end; a branch to itself stays.
TEST_F(AsmListTest, JumpChainsAreShortCut)
{
    TAsmLabel *first = label(), *second = label(), *last = label(), *loop = label();
    const auto place_used = [&] {
        TAsmLabel* used = label();
        used->add_symbol_ref();
        place(used);
    };
    branch(first, cond_eq);
    work(5);
    place(first);
    branch(second);
    place_used();
    work(5);
    place(second);
    branch(last);
    place_used();
    work(5);
    place(last);
    work(1);
    place(loop);
    branch(loop);
    EXPECT_EQ(optimised(),
              "beq j3; add; add; add; add; add; b j3; j5: add; add; add; add; add; b j3; j6: add; add; add; "
              "add; add; j3: add; j4: b j4; ");
}

TEST_F(AsmListTest, BranchThatIsATargetSurvivesTheBranchOverIt)
{
    TAsmLabel *over = label(), *between = label(), *far = label();
    between->add_symbol_ref(); // as a jump table would
    branch(over, cond_eq);
    place(between);
    branch(far);
    place(over);
    work(1);
    place(far);
    EXPECT_EQ(optimised(), "beq j1; j2: b j3; j1: add; j3: ");
}

TEST_F(AsmListTest, EveryLiteralEndsUpInReach)
{
    TAsmList literals;
    const auto load = [&](int32_t value) {
        tai_label* literal = literals.concat(create_label_item(label()));
        literals.concat(create_const_32bit(value));
        emit(code, arm_ldr, reg_r0, tmemoryref{.symbol = literal->label, .symbol_data = literal, .base = reg_pc});
    };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < round * 40; ++i)
            load(i % 700);
        work(1000 + round);
        emit(code, arm_mov, reg_link, reg_pc);
        emit(code, arm_mov, reg_pc, reg_r1);
        load(round);
        emit(code, arm_ldr, reg_pc, tmemoryref{.base = reg_pc, .index = reg_r0});
        for (int entry = 0; entry <= round * 30; ++entry)
            code.concat(create_const_32bit(0));
    }
    place_literal_pools(code, literals);
    EXPECT_TRUE(literals.is_asm_list_empty());

    std::map<const tai*, int> addresses;
    int address = 0;
    for (const tai& item : code) {
        addresses[&item] = address;
        address += item_if<tai_label>(&item) ? 0 : 4;
    }
    for (const tai& item : code) {
        const auto* instruction = item_if<taicpu>(&item);
        if (!instruction)
            continue;
        if (instruction->is_link_setup()) {
            ASSERT_EQ(item_if<taicpu>(item.next)->opcode, arm_mov);
        } else if (instruction->opcode == arm_ldr && instruction->operands[0].is_register(reg_pc)) {
            ASSERT_TRUE(item_if<tai_const>(item.next));
        } else if (instruction->opcode == arm_ldr) {
            ASSERT_LE(addresses.at(instruction->operands[1].ref->symbol_data) - addresses[&item] - 8, 4095);
        }
    }
}

} // namespace
