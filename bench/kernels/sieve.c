/*
 * Counts the primes up to 200000 with a sieve, starting afresh in each of 200 passes, and prints
 * the last count.
 */
#include <stdio.h>
#include <string.h>
enum { limit = 200000 };
char composite[limit + 1];
int main(void)
{
    int count = 0;
    for (int pass = 1; pass <= 200; ++pass) {
        memset(composite, 0, sizeof composite);
        count = 0;
        for (int i = 2; i <= limit; ++i)
            if (!composite[i]) {
                ++count;
                for (int j = i + i; j <= limit; j += i)
                    composite[j] = 1;
            }
    }
    printf("%d\n", count);
}
