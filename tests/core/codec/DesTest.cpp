#include "codec/ContentCodec.h"
#include "codec/DesCipher.h"

#include "DesVectors.h"

#include <gtest/gtest.h>

#include <string>

using namespace folivo;
using folivo::test::Hex8;

TEST(Des, KnownAnswers)
{
    for (const test::DesVector& v : test::kDesKnownAnswers) {
        SCOPED_TRACE(v.what);
        const DesCipher cipher(Hex8(v.key));
        const DesBlock plain = Hex8(v.plain);
        DesBlock out {};
        cipher.Encrypt(plain.data(), out.data(), 8);
        EXPECT_EQ(out, Hex8(v.cipher));
        DesBlock back {};
        cipher.Decrypt(out.data(), back.data(), 8);
        EXPECT_EQ(back, plain);
    }
}

TEST(Des, BlockOperationsFoldTheKeyText)
{
    // FoldKey puts characters 1..7 into k[1..7] and the 8th into k[0], so this
    // text folds to the key 13 34 57 79 9B BC DF F1 of the worked example.
    const std::string keyText = "\x34\x57\x79\x9B\xBC\xDF\xF1\x13";
    EXPECT_EQ(EncryptBlock(Hex8("0123456789ABCDEF"), keyText), Hex8("85E813540F0AB405"));
    EXPECT_EQ(DecryptBlock(Hex8("85E813540F0AB405"), keyText), Hex8("0123456789ABCDEF"));
}

TEST(Des, WholeBuffersAreEcbInPlace)
{
    const DesCipher cipher(Hex8("133457799BBCDFF1"));
    const DesBlock p = Hex8("0123456789ABCDEF");
    Bytes buf;
    for (int i = 0; i < 3; ++i)
        buf.insert(buf.end(), p.begin(), p.end());
    const Bytes original = buf;
    cipher.Encrypt(buf.data(), buf.data(), buf.size());
    const DesBlock c = Hex8("85E813540F0AB405");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::equal(c.begin(), c.end(), buf.begin() + ptrdiff_t(8 * i))) << "block " << i;
    cipher.Decrypt(buf.data(), buf.data(), buf.size());
    EXPECT_EQ(buf, original);
    EXPECT_THROW(cipher.Encrypt(buf.data(), buf.data(), 7), std::invalid_argument);
}

TEST(FoldKey, FoldsCharactersOntoKeyBytes)
{
    EXPECT_EQ(FoldKey("mulbrow"), (DesKey {0x00, 'm', 'u', 'l', 'b', 'r', 'o', 'w'}));
    EXPECT_EQ(FoldKey(""), DesKey {});
    EXPECT_EQ(FoldKey("A"), (DesKey {0, 'A', 0, 0, 0, 0, 0, 0}));
    // The 8th character lands on k[0], the 9th is added to the 1st on k[1].
    EXPECT_EQ(FoldKey("abcdefghi"), (DesKey {'h', uint8_t('a' + 'i'), 'b', 'c', 'd', 'e', 'f', 'g'}));
    // Sums wrap modulo 256: k[1] gets characters 1, 9 and 17.
    const std::string seventeen(17, '\xFF');
    const DesKey k = FoldKey(seventeen);
    EXPECT_EQ(k[1], 0xFD);
    EXPECT_EQ(k[0], 0xFE);
    EXPECT_EQ(k[2], 0xFE);
}
