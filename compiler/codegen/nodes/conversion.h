// The conversions that the first pass leaves: changes of width and of representation.
#pragma once

#include "nodes/convert/conversion.h"

class tcgtypeconvnode : public ttypeconvnode {
public:
    void generate_code() override;

protected:
    // The operand has been generated.
    virtual void generate_int_2_real() = 0;
    // Generates the operand itself.
    virtual void generate_int_2_bool() = 0;

private:
    void generate_int_2_int();
    void generate_cstring_2_pchar();
    void generate_char_2_string();
    void generate_real_2_real();
    void generate_proc_2_procvar();
    void generate_nil_2_methodprocvar();
    void generate_bool_2_int();
    void generate_bool_2_bool();
    void generate_ansistring_2_pchar();
    void generate_class_2_intf();
    void generate_nothing();

    void take_operand_as(tvaluesize size);
};
