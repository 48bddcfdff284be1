/*
 * Multiplies two 400 by 400 integer matrices with the plain triple loop and prints one element of
 * the product.
 */
#include <stdio.h>
enum { size = 400 };
int a[size][size], b[size][size], c[size][size];
int main(void)
{
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) { a[i][j] = i + j; b[i][j] = i - j; }
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            int sum = 0;
            for (int k = 0; k < size; ++k) sum += a[i][k] * b[k][j];
            c[i][j] = sum;
        }
    printf("%d\n", c[17][42]);
}
