/*
 * Builds the text "1,2,3," and so on up to 300000, growing the block for each number, and prints
 * its length.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(void)
{
    char *built = NULL, number[16];
    size_t length = 0;
    for (int i = 1; i <= 300000; ++i) {
        size_t added = sprintf(number, "%d,", i);
        built = realloc(built, length + added + 1);
        memcpy(built + length, number, added + 1);
        length += added;
    }
    printf("%zu\n", length);
}
