// What the compiler expects of a runtime. Its own holds instructions that the 68000 lacks.
#include "md.h"

void* memcpy(void* destination, const void* source, __SIZE_TYPE__ size) {
    u8* to = destination;
    for (const u8* from = source; size > 0; --size) *to++ = *from++;
    return destination;
}

void* memset(void* destination, int value, __SIZE_TYPE__ size) {
    for (u8* to = destination; size > 0; --size) *to++ = value;
    return destination;
}

static u32 multiply_words(u32 a, u16 b) {
    __asm__("mulu.w %1, %0" : "+d"(a) : "d"(b));
    return a;
}

// The product of the two high words would land above bit 31, so it is left out. For 0x10002 * 3,
// the low words give 6 and the cross products 3 << 16, together 0x30006.
u32 __mulsi3(u32 a, u32 b) {
    return multiply_words(a, b) + ((multiply_words(a >> 16, b) + multiply_words(a, b >> 16)) << 16);
}

u32 __udivsi3(u32 dividend, u32 divisor) {
    u32 quotient = 0;
    for (int bit = 31; bit >= 0; --bit) {
        // Shifting the dividend down, not the divisor up, keeps the test from overflowing. 7 / 2
        // takes away 4, then 2, for a quotient of 3.
        if (dividend >> bit < divisor) continue;
        dividend -= divisor << bit;
        quotient |= 1ul << bit;
    }
    return quotient;
}

// The cast comes before the minus, so the lowest s32 gives 0x80000000 without overflow.
static u32 magnitude(s32 value) { return value < 0 ? -(u32)value : (u32)value; }

s32 __divsi3(s32 a, s32 b) {
    const u32 quotient = __udivsi3(magnitude(a), magnitude(b));
    return (a ^ b) < 0 ? -quotient : quotient;
}

u32 __umodsi3(u32 a, u32 b) { return a - __udivsi3(a, b) * b; }

s32 __modsi3(s32 a, s32 b) { return a - __divsi3(a, b) * b; }
