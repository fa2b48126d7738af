#pragma once

// The bitsliced DES rounds, written once over a word type. Each kernel
// source includes this after defining its word operations; everything here
// has internal linkage, so code built for one instruction set never stands
// in for another's at link time. Include only from DesBitslice*.cpp.

#include "codec/DesBitslice.h"
#include "codec/DesTables.h"

#include <cstddef>
#include <cstdint>

namespace folivo::des_bitslice {
namespace {

namespace tables = des_tables;

// After the transpose, word 63 - p holds bit p (counted from the least
// significant) of every block read as a little-endian 64-bit number; DES
// bit n is bit 7 - (n - 1) % 8 of byte (n - 1) / 8.
constexpr int WordOfBit(int n)
{
    const int littleEndianBit = 8 * ((n - 1) / 8) + 7 - (n - 1) % 8;
    return 63 - littleEndianBit;
}

struct Inverses {
    uint8_t finalPermutation[64]; // output bit i (0-based) is preoutput bit finalPermutation[i] (1-based)
    uint8_t lOfSBoxBit[32]; // S-output bit m (0-based) is XORed into half-word bit lOfSBoxBit[m] (0-based)
};

constexpr Inverses MakeInverses()
{
    Inverses inv {};
    for (int i = 0; i < 64; ++i)
        inv.finalPermutation[tables::kIP[i] - 1] = uint8_t(i + 1);
    for (int i = 0; i < 32; ++i)
        inv.lOfSBoxBit[tables::kP[i] - 1] = uint8_t(i);
    return inv;
}

constexpr Inverses kInverses = MakeInverses();

// Truth table, as a three-input function of S-box input bits 3, 4 and 5
// (bit 3 the most significant index bit), of output bit `out` (0 = the
// S-box value's most significant) of S-box `box` when bits 1, 6 and 2 are
// fixed by `select` = b1 b6 b2.
constexpr uint8_t LeafTable(int box, int out, int select)
{
    const int b1 = (select >> 2) & 1, b6 = (select >> 1) & 1, b2 = select & 1;
    uint8_t table = 0;
    for (int index = 0; index < 8; ++index) {
        const int column = (b2 << 3) | index;
        const int value = tables::kS[box][(b1 << 1) | b6][column];
        if ((value >> (3 - out)) & 1)
            table = uint8_t(table | (1 << index));
    }
    return table;
}

// Three-input functions and multiplexers from two-input logic, for word
// types without a three-input instruction. `O` supplies Xor, And, Or,
// AndNot (~a & b) and Ones.
template <class O>
struct TwoInputLogic {
    template <uint8_t T, class V>
    [[gnu::always_inline]] static V Of2(V b, V c)
    {
        // T's bit (b << 1 | c) is the function's value.
        if constexpr (T == 0x0)
            return O::Xor(b, b);
        else if constexpr (T == 0xF)
            return O::Ones();
        else if constexpr (T == 0xC)
            return b;
        else if constexpr (T == 0x3)
            return O::Xor(b, O::Ones());
        else if constexpr (T == 0xA)
            return c;
        else if constexpr (T == 0x5)
            return O::Xor(c, O::Ones());
        else if constexpr (T == 0x8)
            return O::And(b, c);
        else if constexpr (T == 0x7)
            return O::Xor(O::And(b, c), O::Ones());
        else if constexpr (T == 0xE)
            return O::Or(b, c);
        else if constexpr (T == 0x1)
            return O::Xor(O::Or(b, c), O::Ones());
        else if constexpr (T == 0x6)
            return O::Xor(b, c);
        else if constexpr (T == 0x9)
            return O::Xor(O::Xor(b, c), O::Ones());
        else if constexpr (T == 0x4)
            return O::AndNot(c, b);
        else if constexpr (T == 0xB)
            return O::Xor(O::AndNot(c, b), O::Ones());
        else if constexpr (T == 0x2)
            return O::AndNot(b, c);
        else
            return O::Xor(O::AndNot(b, c), O::Ones()); // 0xD
    }

    // s ? a : b
    template <class V>
    [[gnu::always_inline]] static V Mux(V s, V a, V b)
    {
        return O::Xor(b, O::And(s, O::Xor(a, b)));
    }

    // The function whose value for inputs a, b, c is bit (a << 2 | b << 1 | c) of T.
    template <uint8_t T, class V>
    [[gnu::always_inline]] static V Ternary(V a, V b, V c)
    {
        constexpr uint8_t hi = T >> 4, lo = T & 0xF;
        if constexpr (hi == lo)
            return Of2<hi>(b, c);
        else if constexpr (lo == 0)
            return O::And(a, Of2<hi>(b, c));
        else if constexpr (hi == 0)
            return O::AndNot(a, Of2<lo>(b, c));
        else if constexpr (hi == 0xF)
            return O::Or(a, Of2<lo>(b, c));
        else if constexpr ((hi ^ lo) == 0xF)
            return O::Xor(a, Of2<lo>(b, c));
        else
            return Mux(a, Of2<hi>(b, c), Of2<lo>(b, c));
    }

    // (a ^ b) & m
    template <class V>
    [[gnu::always_inline]] static V XorAnd(V a, V b, V m)
    {
        return O::And(O::Xor(a, b), m);
    }
};

template <class O>
struct BitslicedDes {
    using V = typename O::V;

    // Output bit `out` of S-box `box`: a multiplexer tree on input bits 1, 6
    // and 2 over the eight three-input functions of bits 3, 4 and 5.
    template <int box, int out>
    [[gnu::always_inline]] static V SBoxBit(const V* x)
    {
        const V l0 = O::template Ternary<LeafTable(box, out, 0)>(x[2], x[3], x[4]);
        const V l1 = O::template Ternary<LeafTable(box, out, 1)>(x[2], x[3], x[4]);
        const V l2 = O::template Ternary<LeafTable(box, out, 2)>(x[2], x[3], x[4]);
        const V l3 = O::template Ternary<LeafTable(box, out, 3)>(x[2], x[3], x[4]);
        const V l4 = O::template Ternary<LeafTable(box, out, 4)>(x[2], x[3], x[4]);
        const V l5 = O::template Ternary<LeafTable(box, out, 5)>(x[2], x[3], x[4]);
        const V l6 = O::template Ternary<LeafTable(box, out, 6)>(x[2], x[3], x[4]);
        const V l7 = O::template Ternary<LeafTable(box, out, 7)>(x[2], x[3], x[4]);
        const V b1b6is00 = O::Mux(x[1], l1, l0);
        const V b1b6is01 = O::Mux(x[1], l3, l2);
        const V b1b6is10 = O::Mux(x[1], l5, l4);
        const V b1b6is11 = O::Mux(x[1], l7, l6);
        const V b1is0 = O::Mux(x[5], b1b6is01, b1b6is00);
        const V b1is1 = O::Mux(x[5], b1b6is11, b1b6is10);
        return O::Mux(x[0], b1is1, b1is0);
    }

    // l ^= the S-box's four bits of f(r, key), put where P sends them.
    template <int box>
    [[gnu::always_inline]] static void SBox(V* l, const V* r, const uint64_t* key)
    {
        V x[6];
        for (int i = 0; i < 6; ++i)
            x[i] = O::Xor(r[tables::kE[6 * box + i] - 1], O::Splat(key[6 * box + i]));
        l[kInverses.lOfSBoxBit[4 * box + 0]] = O::Xor(l[kInverses.lOfSBoxBit[4 * box + 0]], SBoxBit<box, 0>(x));
        l[kInverses.lOfSBoxBit[4 * box + 1]] = O::Xor(l[kInverses.lOfSBoxBit[4 * box + 1]], SBoxBit<box, 1>(x));
        l[kInverses.lOfSBoxBit[4 * box + 2]] = O::Xor(l[kInverses.lOfSBoxBit[4 * box + 2]], SBoxBit<box, 2>(x));
        l[kInverses.lOfSBoxBit[4 * box + 3]] = O::Xor(l[kInverses.lOfSBoxBit[4 * box + 3]], SBoxBit<box, 3>(x));
    }

    [[gnu::always_inline]] static void Feistel(V* l, const V* r, const uint64_t* key)
    {
        SBox<0>(l, r, key);
        SBox<1>(l, r, key);
        SBox<2>(l, r, key);
        SBox<3>(l, r, key);
        SBox<4>(l, r, key);
        SBox<5>(l, r, key);
        SBox<6>(l, r, key);
        SBox<7>(l, r, key);
    }

    template <int j>
    [[gnu::always_inline]] static void TransposeStage(V* w, uint64_t mask)
    {
        const V m = O::Splat(mask);
        for (int k = 0; k < 64; k = (k + j + 1) & ~j) {
            const V t = O::XorAnd(w[k], O::template ShiftRight<j>(w[k + j]), m);
            w[k] = O::Xor(w[k], t);
            w[k + j] = O::Xor(w[k + j], O::template ShiftLeft<j>(t));
        }
    }

    // In every 64-bit lane at once: bit c of word r goes to bit 63 - r of
    // word 63 - c (a transpose about the other diagonal; it is its own inverse).
    static void Transpose(V* w)
    {
        TransposeStage<32>(w, 0x00000000FFFFFFFFull);
        TransposeStage<16>(w, 0x0000FFFF0000FFFFull);
        TransposeStage<8>(w, 0x00FF00FF00FF00FFull);
        TransposeStage<4>(w, 0x0F0F0F0F0F0F0F0Full);
        TransposeStage<2>(w, 0x3333333333333333ull);
        TransposeStage<1>(w, 0x5555555555555555ull);
    }

    static void Run(const RoundKeys& keys, bool decrypt, const uint8_t* in, uint8_t* out, size_t batches)
    {
        constexpr size_t kRowBytes = sizeof(V);
        for (size_t b = 0; b < batches; ++b, in += 64 * kRowBytes, out += 64 * kRowBytes) {
            V w[64];
            for (int row = 0; row < 64; ++row)
                w[row] = O::Load(in + row * kRowBytes);
            Transpose(w);

            V a[32], c[32]; // L0 and R0 after the initial permutation
            for (int i = 0; i < 32; ++i) {
                a[i] = w[WordOfBit(tables::kIP[i])];
                c[i] = w[WordOfBit(tables::kIP[32 + i])];
            }
            // Decryption takes the round keys in reverse order.
            for (int round = 0; round < 16; round += 2) {
                Feistel(a, c, keys.bits[decrypt ? 15 - round : round]);
                Feistel(c, a, keys.bits[decrypt ? 14 - round : round + 1]);
            }
            // a holds L16 and c holds R16; the preoutput is R16 then L16.
            for (int n = 1; n <= 64; ++n) {
                const int pre = kInverses.finalPermutation[n - 1];
                w[WordOfBit(n)] = pre <= 32 ? c[pre - 1] : a[pre - 33];
            }

            Transpose(w);
            for (int row = 0; row < 64; ++row)
                O::Store(out + row * kRowBytes, w[row]);
        }
    }
};

} // namespace
} // namespace folivo::des_bitslice
