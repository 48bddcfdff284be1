// kvrarm, a Pascal cross compiler for ARM.
#include "driver/driver.h"

int main(int argc, char** argv)
{
    return compiler_main({argv, argv + argc});
}
