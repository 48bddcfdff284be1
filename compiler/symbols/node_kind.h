// The kinds of tree node. They are declared below the tree itself because type comparison takes the kind of
// the source expression into account: a constant converts where a variable of the same type does not.
// The values are stored in unit files.
#pragma once

#include <cstdint>

enum tnodekind : uint8_t {
    emptynode,            // marks a missing child in a stored tree
    addn,                 // `+`: sum, string concatenation, set union
    muln,                 // `*`: product, set intersection
    subn,                 // `-`: difference, set difference
    divn,                 // `div`: integer quotient
    symdifn,              // `><`: symmetric difference of two sets
    modn,                 // `mod`: integer remainder
    assignn,              // `:=`
    loadn,                // the value or place of a symbol: a variable, parameter, constant or routine
    rangen,               // `low..high`: a case label, an array bound or a slice `a[low..high]`
    ltn,                  // `<`
    lten,                 // `<=`, also "is a subset of"
    gtn,                  // `>`
    gten,                 // `>=`, also "is a superset of"
    equaln,               // `=`
    unequaln,             // `<>`
    inn,                  // `in`: membership of an element in a set
    orn,                  // `or`, logical or bitwise
    xorn,                 // `xor`, logical or bitwise
    shrn,                 // `shr`
    shln,                 // `shl`
    slashn,               // `/`: floating-point quotient
    andn,                 // `and`, logical or bitwise
    subscriptn,           // `record.field`: a field of a record, object or class
    derefn,               // `pointer^`
    addrn,                // `@variable`: an address, or a routine as a procedure variable
    ordconstn,            // an ordinal constant: integer, character, boolean, enumeration
    typeconvn,            // a type conversion, written or implicit
    calln,                // a call of a routine or method
    callparan,            // one argument of a call; the arguments form a chain
    realconstn,           // a floating-point constant
    unaryminusn,          // unary `-`
    asmn,                 // an `asm` block or assembler routine body
    vecn,                 // `array[index]`: an element of an array, string or pointer
    pointerconstn,        // a constant pointer value
    stringconstn,         // a string constant
    notn,                 // `not`, logical or bitwise
    inlinen,              // an intrinsic such as `SizeOf`, `Inc` or `Length`, folded or lowered in place of a call
    niln,                 // `nil`
    errorn,               // an expression that failed to type-check, so that one fault gives one message
    typen,                // a type named where an expression stands, as in `SizeOf(TRec)`
    setelementn,          // one element or range of a set constructor `[a, b..c]`
    setconstn,            // a constant set
    blockn,               // `begin ... end`, or the statements of a routine body
    statementn,           // one link of a statement list; holds the statement and the next link
    ifn,                  // `if ... then ... else`
    breakn,               // `Break`
    continuen,            // `Continue`
    whilerepeatn,         // `while ... do` and `repeat ... until`, told apart by a flag
    forn,                 // `for ... to/downto ... do`
    exitn,                // `Exit`, with or without a result
    withn,                // `with ... do`
    casen,                // `case ... of`
    labeln,               // a statement with a label in front of it
    goton,                // `goto`
    tryexceptn,           // `try ... except ... end`
    raisen,               // `raise`
    tryfinallyn,          // `try ... finally ... end`
    onn,                  // one `on E: T do` handler of an except block
    isn,                  // `is`: a class or interface test
    asn,                  // `as`: a checked class or interface conversion
    starstarn,            // `**`: power, only through an overloaded operator
    arrayconstructn,      // `[a, b, c]`: an open array or a set constructor before its type is known
    arrayconstructrangen, // `a..b` inside an array constructor
    tempcreaten,          // creates a compiler temporary, with an optional first value
    temprefn,             // a use of a compiler temporary
    tempdeleten,          // ends the life of a compiler temporary
    addoptn,              // a concatenation that appends a character or constant string in place
    nothingn,             // a statement that does nothing; also "no source expression" in type comparison
    loadvmtaddrn,         // the VMT address of a class or object type
    guidconstn,           // a GUID constant
    rttin,                // the address of a type's run-time type information
    loadparentfpn,        // the frame pointer of an enclosing routine, for a nested routine's access to its variables
    dataconstn            // a block of constant bytes, such as the call descriptor of a dispatch call
};

constexpr int node_kind_count = dataconstn + 1;
static_assert(node_kind_count == 74);
