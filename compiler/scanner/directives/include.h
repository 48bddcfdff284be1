// {$I file} reads another file in place; {$I %NAME%} stands for a string literal, such as the date.
#pragma once

class tscannerfile;

void include_directive(tscannerfile& scanner);
