/*
 * Quicksorts a million pseudo-random integers in place and prints the middle one.
 */
#include <stdio.h>
enum { count = 1000000 };
int data[count];
void quick_sort(int first, int last)
{
    int i = first, j = last, pivot = data[(first + last) >> 1];
    while (i <= j) {
        while (data[i] < pivot) ++i;
        while (data[j] > pivot) --j;
        /* Elements equal to the pivot are swapped too, so both indexes move on and the loop ends. */
        if (i <= j) { int held = data[i]; data[i++] = data[j]; data[j--] = held; }
    }
    if (first < j) quick_sort(first, j);
    if (i < last) quick_sort(i, last);
}
int main(void)
{
    unsigned seed = 0;
    for (int n = 0; n < count; ++n) data[n] = seed = seed * 1664525 + 1013904223;
    quick_sort(0, count - 1);
    printf("%d\n", data[count / 2]);
}
