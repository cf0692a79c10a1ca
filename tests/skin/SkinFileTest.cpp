/*
 * Builds skin plaintexts in memory, enciphers them with the derived key and checks which ones
 * LoadSkin accepts and what the shared entry table holds afterwards. A piece is a name and its
 * data around one separator, and pieces are joined by another. The fixture first loads a marker
 * skin, so a test can tell a refusal that left the table alone from a load that replaced it.
 * Further tests cover a round trip through a file, the fatal handler on an empty table and decimal
 * colour numbers.
 */
#include "skin/SkinFile.h"
#include "skin/Rc4.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinKey.h"

#include "base/Gbk.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace skin;

// Pieces() stores this same text as GBK bytes in its first piece, so an unmodified set passes the
// version check. Change both together.
const QString kVersion = QStringLiteral("岚舟通讯录");

QByteArray Gbk(const char16_t* text)
{
    return gbk::Encode(QString::fromUtf16(text));
}

// A plaintext of the given pieces joined by the entry separator.
QByteArray Join(const QList<QByteArray>& pieces)
{
    QByteArray plain;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        // Separators go between pieces only: 70 pieces give 69 separators, and an empty list gives
        // an empty plaintext.
        if (k > 0) {
            plain += SkinEntrySeparator();
        }
        plain += pieces[k];
    }
    return plain;
}

QByteArray Piece(const QByteArray& name, const QByteArray& data)
{
    return name + SkinNameSeparator() + data;
}

// The version entry followed by filler entries, count pieces in all.
QList<QByteArray> Pieces(int count)
{
    QList<QByteArray> pieces{Piece(Gbk(u"皮肤版本"), Gbk(u"岚舟通讯录"))};
    // The current size numbers the next filler, so index k holds the name "e" plus k, and a set of
    // 70 ends with "e69". The version entry is there even for a count of 0.
    while (pieces.size() < count) {
        pieces << Piece("e" + QByteArray::number(pieces.size()), "d");
    }
    return pieces;
}

// RC4 XORs with a keystream, so enciphering and deciphering are the same operation and one call
// with the derived key makes bytes that LoadSkin can read.
QByteArray Encipher(const QByteArray& plain)
{
    return Rc4Crypt(DeriveSkinKey(), plain);
}

class SkinFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SkinEntries().Clear();
        // A marker skin that a refused load must leave in place.
        QList<QByteArray> earlier = Pieces(kMinimumSkinPieces);
        // Replacing a filler, not adding a piece, keeps the count at the minimum and the version
        // entry at index 0.
        earlier[1] = Piece("marker", "earlier");
        ASSERT_TRUE(LoadSkin(Encipher(Join(earlier)), kVersion));
    }
    void TearDown() override { SkinEntries().Clear(); }

    // A missing name gives empty data, so this is false both after another skin was loaded and
    // after a Clear.
    static bool EarlierSkinKept() { return FindEntry(QStringLiteral("marker")) == "earlier"; }
};

TEST_F(SkinFileTest, SixtyNinePiecesAreRefusedAndSeventyLoaded)
{
    struct Case {
        int pieces;
        bool loaded;
    };
    for (const Case c : {Case{69, false}, Case{70, true}, Case{1, false}}) {
        SCOPED_TRACE(c.pieces);
        // gtest runs SetUp once per test, but the 70-piece case replaces the marker skin; it has
        // to be loaded again before the 1-piece case can check it.
        SetUp();
        EXPECT_EQ(LoadSkin(Encipher(Join(Pieces(c.pieces))), kVersion), c.loaded);
        EXPECT_EQ(EarlierSkinKept(), !c.loaded);
        if (c.loaded) {
            EXPECT_EQ(SkinEntries().Count(), c.pieces);
            EXPECT_EQ(FindEntry(QStringLiteral("e69")), "d");
        }
    }
}

TEST_F(SkinFileTest, MissingEmptyOrForeignFilesAreRefusedByPieceCount)
{
    const QByteArray good = Join(Pieces(80));
    EXPECT_FALSE(LoadSkin(QByteArray(), kVersion));
    // RC4 has no checksum, so a wrong key simply yields noise. It is refused because the noise
    // does not split into the 70 pieces a skin needs.
    EXPECT_FALSE(LoadSkin(Rc4Crypt(QByteArray("another key"), good), kVersion));
    EXPECT_FALSE(LoadSkin(good, kVersion)); // not enciphered at all
    EXPECT_FALSE(LoadSkin(QStringLiteral("/nonexistent/Skin/blue.hskn"), kVersion));
    EXPECT_TRUE(EarlierSkinKept());
}

TEST_F(SkinFileTest, PiecesWithoutNameSeparatorAddNothingAndExtraPartsAreDropped)
{
    QList<QByteArray> pieces = Pieces(70);
    pieces.insert(1, QByteArray());   // an empty piece between two separators
    pieces.insert(2, "no separator"); // a piece with only a name
    pieces.insert(3, Piece("cut", "front" + SkinNameSeparator() + "back"));
    pieces.insert(4, Piece("twice", "first"));
    pieces.insert(5, Piece("twice", "second"));
    pieces.insert(6, Piece(QByteArray(), "nameless"));
    ASSERT_TRUE(LoadSkin(Encipher(Join(pieces)), kVersion));

    // 70 pieces plus 6 inserted make 76; the empty one and the one with only a name add nothing,
    // which leaves 74. Both "twice" entries count, although a lookup returns the first.
    EXPECT_EQ(SkinEntries().Count(), pieces.size() - 2);
    EXPECT_EQ(FindEntry(QStringLiteral("cut")), "front");
    EXPECT_EQ(FindEntry(QStringLiteral("twice")), "first");
    EXPECT_EQ(FindEntry(QString()), "nameless");
    EXPECT_TRUE(FindEntry(QStringLiteral("no separator")).isEmpty());
    EXPECT_EQ(SkinEntries().Names().at(1), QStringLiteral("cut")); // file order
}

TEST_F(SkinFileTest, VersionMismatchReturnsFalseButKeepsTheNewEntries)
{
    QList<QByteArray> wrong = Pieces(70);
    // The count is still 70, so the load gets past the piece check and replaces the table before
    // the version is compared.
    wrong[0] = Piece(Gbk(u"皮肤版本"), Gbk(u"别的程序"));
    EXPECT_FALSE(LoadSkin(Encipher(Join(wrong)), kVersion));
    EXPECT_FALSE(EarlierSkinKept());
    EXPECT_EQ(FindEntry(QStringLiteral("皮肤版本")), Gbk(u"别的程序"));

    // Dropping the version entry from 71 pieces leaves 70 fillers, so the refusal comes from the
    // missing version and not from the count.
    QList<QByteArray> none = Pieces(71);
    none.removeFirst();
    EXPECT_FALSE(LoadSkin(Encipher(Join(none)), kVersion));
    EXPECT_EQ(SkinEntries().Count(), 70);
}

TEST_F(SkinFileTest, NamesAreComparedAsGbkBytes)
{
    QList<QByteArray> pieces = Pieces(70);
    pieces[1] = Piece(Gbk(u"正常按钮"), "face");
    ASSERT_TRUE(LoadSkin(Encipher(Join(pieces)), kVersion));
    EXPECT_EQ(FindEntry(QStringLiteral("正常按钮")), "face");
    EXPECT_EQ(SkinEntries().FindEntryBytes(Gbk(u"正常按钮")), "face");
    // A name has to match in full: neither a trailing space nor a mere beginning of the name finds
    // the entry.
    EXPECT_TRUE(FindEntry(QStringLiteral("正常按钮 ")).isEmpty());
    EXPECT_TRUE(FindEntry(QStringLiteral("正常")).isEmpty());
}

TEST_F(SkinFileTest, EncodedSkinsReadBackThroughAFile)
{
    // One version entry and 69 colours make exactly the minimum of 70. The last, k = 68, holds
    // "68000".
    QList<SkinEntry> entries{{QStringLiteral("皮肤版本"), Gbk(u"岚舟通讯录")}};
    for (int k = 0; k < 69; ++k) {
        entries.append({QStringLiteral("颜色%1").arg(k), QByteArray::number(k * 1000)});
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("blue.hskn")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeSkin(entries));
    // Closing flushes QFile's buffer, so LoadSkin, which opens the file by its name, sees the
    // complete data.
    file.close();

    EXPECT_TRUE(LoadSkin(file.fileName(), kVersion));
    EXPECT_EQ(SkinEntries().Count(), 70);
    EXPECT_EQ(GetEntryColour(QStringLiteral("颜色68")), ColourFromWindows(68000));
    EXPECT_FALSE(LoadSkin(file.fileName(), QStringLiteral("其他版本")));
}

TEST_F(SkinFileTest, GetEntryOnAnEmptyTableCallsTheFatalHandler)
{
    QStringList messages;
    // The handler refers to the local messages list, so the previous one must be put back before
    // the test returns. Because this handler returns, GetEntry carries on and gives empty data.
    const SkinFatalHandler previous =
        SetSkinFatalHandler([&messages](const QString& message) { messages << message; });

    EXPECT_EQ(GetEntry(QStringLiteral("marker")), "earlier");
    EXPECT_TRUE(messages.isEmpty());

    SkinEntries().Clear();
    EXPECT_TRUE(GetEntry(QStringLiteral("marker")).isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("读取启动文件失败,请重新安装!")});

    SetSkinFatalHandler(previous);
}

TEST(SkinFatal, DefaultHandlerEndsTheProgram)
{
    SkinEntries().Clear();
    // The death test runs the statement in a child process, so exit code 1 ends that process and
    // not the test program.
    EXPECT_EXIT(GetEntry(QStringLiteral("左上")), ::testing::ExitedWithCode(1), "");
}

TEST(SkinColour, ReadsDecimalWindowsValues)
{
    struct Case {
        const char* data;
        qint64 number;
        QColor colour;
    };
    // Red is the lowest byte: 11032598 = 168 * 65536 + 88 * 256 + 22, giving red 22, green 88,
    // blue 168. Text that is not entirely a decimal number gives 0, even "12abc", and 0 is black,
    // so the way back to a number holds for those rows too.
    const Case cases[] = {
        {"255", 255, QColor(255, 0, 0)},
        {"65280", 65280, QColor(0, 255, 0)},
        {"16711680", 16711680, QColor(0, 0, 255)},
        {"16777215", 16777215, QColor(255, 255, 255)},
        {"11032598", 11032598, QColor(22, 88, 168)},
        {"", 0, QColor(0, 0, 0)},
        {"blue", 0, QColor(0, 0, 0)},
        {"12abc", 0, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(SkinColourNumber(QByteArray(c.data)), c.number);
        EXPECT_EQ(ColourFromWindows(SkinColourNumber(QByteArray(c.data))), c.colour);
        EXPECT_EQ(WindowsColourValue(c.colour), c.number);
    }
}

} // namespace
