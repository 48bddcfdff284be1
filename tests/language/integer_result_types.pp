// Which type an integer operation is done in, and the cases where a shortcut in the compiler could change the value.
// RUN: %run-everywhere %s
{$mode objvlt}
program integer_result_types;

function Kind(Value: Byte): string; begin Result := 'Byte ' end;
function Kind(Value: ShortInt): string; begin Result := 'ShortInt ' end;
function Kind(Value: Word): string; begin Result := 'Word ' end;
function Kind(Value: SmallInt): string; begin Result := 'SmallInt ' end;
function Kind(Value: LongWord): string; begin Result := 'LongWord ' end;
function Kind(Value: LongInt): string; begin Result := 'LongInt ' end;
function Kind(Value: QWord): string; begin Result := 'QWord ' end;
function Kind(Value: Int64): string; begin Result := 'Int64 ' end;

var
  b: Byte = 200; sh: ShortInt = -1; w: Word = $8000; i: LongInt = 2000000000; d: LongWord = 3000000000;
  big: Int64 = -5000000000; q: QWord = 18000000000000000000; day: 1..31 = 4; n: 1..MaxLongInt = 3;
  calls: LongInt = 0;

function Counted: Byte;
begin
  Inc(calls); Result := 7;
end;

procedure Promotion;
begin
  WriteLn(Kind(b + b), Kind(b - b), Kind(b + sh), Kind(b div b), Kind(b shl 1), Kind(-b));
  // CHECK: LongWord LongInt LongInt LongInt LongWord LongInt
  WriteLn(Kind(d + 1), Kind(d - 1), Kind(d + i), Kind(d div 3), Kind(i div d), Kind(q + i), Kind(q + big));
  // CHECK-NEXT: LongWord Int64 Int64 LongWord Int64 QWord Int64
  WriteLn(Kind(b or b), Kind(b and w), Kind(not b), Kind(d xor i), Kind(-5), Kind(200), Kind(40000), Kind($FFFFFFFF));
  // CHECK-NEXT: Byte Word Byte LongWord ShortInt Byte Word LongWord
  WriteLn(d - 1, ' ', -d, ' ', d + i, ' ', 5000000000 div d, ' ', d > sh);
  // CHECK-NEXT: 2999999999 -3000000000 5000000000 1 TRUE
end;

procedure ResultsLeaveTheirSubrange;
begin
  WriteLn((day and 1) = 0, ' ', (day xor 64) > 31, ' ', day mod 2 = 0, ' ', day div 9 < 1, ' ', -10 div n);
  // CHECK-NEXT: TRUE TRUE TRUE TRUE -3
  day := 1; WriteLn(Pred(day) = 0);
  // CHECK-NEXT: TRUE
  WriteLn(1 or b, ' ', $100 or w, ' ', sh and $FF);
  // CHECK-NEXT: 201 33024 255
end;

procedure WideningComesFirst;
begin
  WriteLn(Int64(1024) * i, ' ', Int64(1) * i * i, ' ', (Int64(0) + i) * 3, ' ', i * 4294967296, ' ', sh * 2147483648);
  // CHECK-NEXT: 2048000000000 4000000000000000000 6000000000 8589934592000000000 -2147483648
  WriteLn(big * 3, ' ', big div 7, ' ', big mod 7, ' ', big shl 4, ' ', q div 10000000000, ' ', q mod 11);
  // CHECK-NEXT: -15000000000 -714285714 -2 -80000000000 1800000000 7
  WriteLn(q > 5000000000, ' ', 5000000000 < q);
  // CHECK-NEXT: TRUE TRUE
  {$R+} WriteLn(q shr 1, ' ', q shr 1 shl 1); {$R-}
  // CHECK-NEXT: 9000000000000000000 18000000000000000000
end;

procedure Constants;
begin
  WriteLn(-7 mod 3, ' ', 7 mod -3, ' ', -7 div 2, ' ', -1 shr 60, ' ', not Byte(0), ' ', Byte(300), ' ', ShortInt(200));
  // CHECK-NEXT: -1 1 -3 15 -1 44 -56
  WriteLn(-9223372036854775808, ' ', 18446744073709551615, ' ', $FFFFFFFFFFFFFFFF, ' ', %101 + &17, ' ', 100000000000000000000:0:0);
  // CHECK-NEXT: -9223372036854775808 18446744073709551615 -1 20 100000000000000000000
  WriteLn(Boolean(256), ' ', Ord(Boolean(256)), ' ', Ord(Boolean(2)), ' ', not LongBool(-1));
  // CHECK-NEXT: TRUE 1 2 FALSE
  WriteLn(LongWord(Pointer($4000000) + 4), ' ', Pointer(8) - Pointer(4), ' ', PLongInt(16) - PLongInt(4), ' ', LongWord(PWord(2) + 3));
  // CHECK-NEXT: 67108868 4 3 8
  WriteLn(Counted * 0, Counted < 300, Counted mod 1, ' ', calls);
  // CHECK-NEXT: 0TRUE0 0
  WriteLn(2 + 3 * 4 shl 1, ' ', 20 - 5 - 3, ' ', 1 < 2 = True, ' ', -2 * -3, ' ', not 1 + 1, ' ', 1 << 4 >> 1);
  // CHECK-NEXT: 26 12 TRUE 6 -1 8
end;

begin
  Promotion; ResultsLeaveTheirSubrange; WideningComesFirst; Constants;
end.
