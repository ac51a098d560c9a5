// The register view of the "Read/Write" tab: entries, digits, limit entries, continuous reading.

#include "windowfixture.h"

#include "ui/twips.h"
#include "widgets/colourbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <ostream>

namespace tq::ui::test {
namespace {

using sim::BoardEvent;
using sim::Chip;

class RegisterViewTest : public WindowTest {
protected:
    // The base set-up runs before openTab(1), so every test here begins with the register view's
    // tab shown and view() already usable.
    void SetUp() override
    {
        WindowTest::SetUp();
        openTab(1);
    }

    // Selects the over-temperature limit and checks the view took it.
    void selectLimit()
    {
        // The base helper selects the over-temperature limit. An ASSERT inside a void helper only
        // returns from the helper, so the failure is recorded but the calling test goes on.
        WindowTest::selectLimit();
        ASSERT_EQ(view().selectedRegister(), 0);
    }

    // Picks a device by its text in the form's device box. The tests below call it before
    // selectLimit or before clicking an entry, so what follows is read from that device's chip.
    void choose(const char *device) { chooseFromList(form().deviceBox(), device); }

    // Defaults to the TQ3301's chip. Tests that switch device read board().limitCode with the
    // other chip directly.
    int limitOnBoard(Chip chip = Chip::TQ3301) { return board().limitCode(chip); }
};

// One row of the channel table. The device is chosen, the simulated board is given the code, entry
// number entry is clicked, and the captions, value labels and board reads are checked against the
// rest of the row.
struct ChannelCase {
    const char *device;
    // Index into view().entry(), in the caption order checked at the end of the file: 0 limit, 1
    // temperature, 2 Vin1, 3 internal reference, 4 Vin2, 5 Vin3, 6 Vin4.
    int entry;
    int code;
    const char *type;
    // Expected address caption. For TQ3302 inputs it is also turned into the input number with
    // atoi, so "3" sets input 3.
    const char *address;
    int channel; // address the board must be asked for
    int reads;   // channel reads: an input at full scale also has the chip's temperature read,
                 // which tells a full-scale value from a chip that leaves its line undriven
    const char *meaning; // the code in °C (code / 4 - 103) or V (code x 2.5 / 1024), worked by hand
};

// gtest uses this to name each parameter in test names and failure output.
void PrintTo(const ChannelCase &c, std::ostream *os)
{
    *os << c.device << " entry " << c.entry << " code " << c.code;
}

class ChannelEntryTest : public RegisterViewTest,
                         public ::testing::WithParamInterface<ChannelCase> {};

// Binary text of the code left-padded with zeros to ten digits, e.g. 6 gives "0000000110" and 1023
// gives "1111111111". rightJustified does not truncate, so a code over 1023 would show more than
// ten digits.
QString tenDigits(int code)
{
    return QString::number(code, 2).rightJustified(10, u'0');
}

TEST_P(ChannelEntryTest, ShowsTheCodeInHexDecimalAndTenDigits)
{
    const ChannelCase &c = GetParam();
    // The device must be chosen before the code is set and the entry clicked, so the read goes to
    // that device's chip.
    choose(c.device);
    // Compares text, not pointers, by wrapping one side in std::string. Any device name other than
    // the two listed falls to TQ3301.
    const Chip chip = c.device == std::string("TQ3302")   ? Chip::TQ3302
                      : c.device == std::string("TQ3303") ? Chip::TQ3303
                                                          : Chip::TQ3301;
    // Entry 1 is the temperature on every device. The TQ3303 case sets its input without a number.
    // TQ3302 inputs take their number from the address caption.
    if (c.entry == 1) {
        setTemperatureCode(c.code);
    } else if (chip == Chip::TQ3303) {
        setTq3303InputCode(c.code);
    } else {
        setTq3302InputCode(std::atoi(c.address), c.code);
    }
    // Clears the board's record so that channelReads below holds only the reads caused by the
    // click.
    board().clearRecord();

    click(view().entry(c.entry));

    EXPECT_EQ(view().currentRegType()->text(), c.type);
    EXPECT_EQ(view().currentRegAddress()->text(), c.address);
    // The hex label is upper case without padding, e.g. 515 shows "203" and 1023 shows "3FF".
    EXPECT_EQ(view().hexValueLabel()->text(), QString::number(c.code, 16).toUpper());
    EXPECT_EQ(view().decimalValueLabel()->text(), QString::number(c.code));
    EXPECT_EQ(digitsShown(), tenDigits(c.code));
    EXPECT_EQ(view().meaningLabel()->text(), QString::fromUtf8(c.meaning));
    // The upper eight digits show the code shifted right by two, never rounded.
    EXPECT_EQ(view().registerValue(), c.code >> 2);
    // With a channel selected the bit names count from 1. The limit layout counts them from 0, as
    // checked further down.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(view().bitName(i)->text(), QStringLiteral("Bit %1").arg(i + 1));
    }
    // Bits 8 and 9 stay visible for the ten-digit channel codes; they are hidden only in the
    // limit's eight-digit layout.
    EXPECT_FALSE(view().bitName(8)->isHidden());
    EXPECT_FALSE(view().bitName(9)->isHidden());
    // The hex and decimal boxes write only the limit, so they are disabled while a channel is
    // shown.
    EXPECT_FALSE(view().hexEntryBox()->isEnabled());
    EXPECT_FALSE(view().decimalEntryBox()->isEnabled());

    const auto reads = board().channelReads();
    // describe(events()) prints the board's event log when the count is wrong, which shows what
    // was actually asked for.
    ASSERT_EQ(static_cast<int>(reads.size()), c.reads) << describe(events());
    EXPECT_EQ(reads[0].chip, chip);
    // The channel asked for need not match the caption. On the TQ3302, Vin1 (caption "1") asks for
    // 3, Vin2 for 4, Vin3 for 1 and Vin4 for 2, per the table.
    EXPECT_EQ(reads[0].value, c.channel);
    EXPECT_EQ(reads[0].code, c.code);
    // Only the TQ3302 row with 1023 on entry 5 expects two reads. Its second read must be channel
    // 0 of the same chip.
    if (c.reads > 1) {
        EXPECT_EQ(reads[1].chip, chip);
        EXPECT_EQ(reads[1].value, 0);
    }
}

// Temperatures: 6 / 4 - 103 = -101.5, 515 / 4 - 103 = 25.75, 1023 / 4 - 103 = 152.75,
// 600 / 4 - 103 = 47. Inputs: 6 x 2.5 / 1024 = 0.014648, 515 x 2.5 / 1024 = 1.257324,
// 1023 x 2.5 / 1024 = 2.497559, to four decimals.
INSTANTIATE_TEST_SUITE_P(
    Codes, ChannelEntryTest,
    ::testing::Values(ChannelCase{"TQ3301", 1, 6, "Temperature", "0", 0, 1, "-101.50 °C"},
                      ChannelCase{"TQ3301", 1, 515, "Temperature", "0", 0, 1, "25.75 °C"},
                      ChannelCase{"TQ3301", 1, 1023, "Temperature", "0", 0, 1, "152.75 °C"},
                      ChannelCase{"TQ3302", 1, 600, "Temperature", "0", 0, 1, "47.00 °C"},
                      ChannelCase{"TQ3302", 2, 6, "ADC Value", "1", 3, 1, "0.0146 V"},
                      ChannelCase{"TQ3302", 4, 515, "ADC Value", "2", 4, 1, "1.2573 V"},
                      ChannelCase{"TQ3302", 5, 1023, "ADC Value", "3", 1, 2, "2.4976 V"},
                      ChannelCase{"TQ3302", 6, 515, "ADC Value", "4", 2, 1, "1.2573 V"},
                      ChannelCase{"TQ3303", 2, 515, "ADC Value", "1", 1, 1, "1.2573 V"},
                      ChannelCase{"TQ3303", 1, 6, "Temperature", "0", 0, 1, "-101.50 °C"}));

// The test clicks without choosing a device. The reference is asked for at channel 7 in exactly
// one read, and its decimal label must equal the simulated board's reference code.
TEST_F(RegisterViewTest, InternalReferenceShowsTheRawCode)
{
    board().clearRecord();
    click(view().entry(3));
    EXPECT_EQ(view().currentRegType()->text(), "Internal Ref");
    EXPECT_EQ(view().currentRegAddress()->text(), "7");
    EXPECT_EQ(view().decimalValueLabel()->text(), QString::number(sim::EvalBoard::kReferenceCode));
    EXPECT_EQ(view().meaningLabel()->text(), "") << "the reference reads in codes";
    ASSERT_EQ(board().channelReads().size(), 1u);
    EXPECT_EQ(board().channelReads()[0].value, 7);
}

// The limit is held by the program, so showing it must cause no transfer. The stored 153 is 0x99,
// 10011001 in binary, and 153 - 103 = 50 °C.
TEST_F(RegisterViewTest, LimitEntryShowsTheStoredLimitInTheEightBitLayoutWithoutTransfer)
{
    board().clearRecord();
    click(view().entry(0));

    // record() empty means no board traffic of any kind, not just no channel reads.
    EXPECT_TRUE(board().record().empty()) << describe(events());
    EXPECT_EQ(view().currentRegType()->text(), "Over Temp Limit");
    EXPECT_EQ(view().currentRegAddress()->text(), "None");
    EXPECT_EQ(view().hexValueLabel()->text(), "99");
    EXPECT_EQ(view().decimalValueLabel()->text(), "153");
    EXPECT_EQ(view().meaningLabel()->text(), "50 °C"); // 153 - 103
    EXPECT_EQ(digitsShown(), "10011001");
    for (int i = 0; i < 8; ++i) {
        // In the eight-bit layout the bit names run Bit 0 to Bit 7.
        EXPECT_EQ(view().bitName(i)->text(), QStringLiteral("Bit %1").arg(i));
    }
    EXPECT_TRUE(view().bitName(8)->isHidden());
    EXPECT_TRUE(view().bitName(9)->isHidden());
    EXPECT_TRUE(view().hexEntryBox()->isEnabled());
    EXPECT_TRUE(view().decimalEntryBox()->isEnabled());
    // Only the selected entry (0) turns green; entry 1 keeps the idle colour.
    EXPECT_EQ(view().entryColour(0), kSelectedGreen);
    EXPECT_EQ(view().entryColour(1), view().idleColour());

    // The 8-bit row stands 260 to the right, so each digit sits under its bit name.
    const qreal dpi = logicalDpi(view().digitRow());
    // The left edges are 1080 twips here and 820 twips for the ten-digit row, the 260 the comment
    // above names. twipsRect converts twips at the widget's logical dpi, so the check holds at any
    // dpi.
    EXPECT_EQ(view().digitRow()->geometry(), twipsRect(1080, 360, 2175, 495, dpi));
    // Selecting the temperature entry brings back the ten-digit row and its geometry.
    click(view().entry(1));
    EXPECT_EQ(view().digitRow()->geometry(), twipsRect(820, 360, 2655, 495, dpi));
}

// One bit click on the stored limit of 153: the bit clicked and what the limit, hex, digits and
// meaning must become.
struct DigitCase {
    int bit;
    int limit;
    const char *hex;
    const char *digits;
    const char *meaning; // limit - 103 °C
};

void PrintTo(const DigitCase &c, std::ostream *os)
{
    *os << "bit " << c.bit << " -> " << c.limit;
}

class DigitClickTest : public RegisterViewTest, public ::testing::WithParamInterface<DigitCase> {};

// One click must update the program's copy and the chip's, make exactly one limit write, and leave
// the hex Write button green.
TEST_P(DigitClickTest, ClickTogglesTheBitStoresAndWritesTheLimit)
{
    selectLimit();
    click(view().bitDigit(GetParam().bit));

    // program().limitCode is the program's stored value; limitOnBoard is what the simulated chip
    // holds. Both must agree after the write.
    EXPECT_EQ(program().limitCode(), GetParam().limit);
    EXPECT_EQ(limitOnBoard(), GetParam().limit);
    ASSERT_EQ(board().limitWrites().size(), 1u);
    EXPECT_EQ(view().hexValueLabel()->text(), GetParam().hex);
    EXPECT_EQ(view().decimalValueLabel()->text(), QString::number(GetParam().limit));
    EXPECT_EQ(digitsShown(), GetParam().digits);
    EXPECT_EQ(view().meaningLabel()->text(), QString::fromUtf8(GetParam().meaning));
    EXPECT_EQ(view().hexEntryButton()->colour(), kSelectedGreen);
}

// Bits count from the right of 153 = 10011001. Bit 3 (8) is set and clears to 145 = 0x91. Bit 1
// (2) is clear and sets to 155 = 0x9B. Bit 7 (128) clears to 25 = 0x19. Bit 6 (64) sets to 217 =
// 0xD9. Bit 0 (1) clears to 152 = 0x98.
INSTANTIATE_TEST_SUITE_P(Bits, DigitClickTest,
                         ::testing::Values(DigitCase{3, 145, "91", "10010001", "42 °C"},
                                           DigitCase{1, 155, "9B", "10011011", "52 °C"},
                                           DigitCase{7, 25, "19", "00011001", "-78 °C"},
                                           DigitCase{6, 217, "D9", "11011001", "114 °C"},
                                           DigitCase{0, 152, "98", "10011000", "49 °C"}));

// With no selectLimit a channel entry is selected, so a digit click must leave the digits, the
// stored 153 and the board untouched.
TEST_F(RegisterViewTest, DigitClickWithAChannelSelectedChangesNothing)
{
    board().clearRecord();
    const QString before = digitsShown();
    click(view().bitDigit(3));
    EXPECT_EQ(digitsShown(), before);
    EXPECT_EQ(program().limitCode(), 153);
    EXPECT_TRUE(board().limitWrites().empty());
}

// The limit is chosen after the device, so clearing bit 0 (153 to 152) goes only to the TQ3302
// while the TQ3301 keeps 153.
TEST_F(RegisterViewTest, DigitClicksFollowTheSelectedDevice)
{
    choose("TQ3302");
    selectLimit();
    click(view().bitDigit(0));
    EXPECT_EQ(board().limitCode(Chip::TQ3302), 152);
    EXPECT_EQ(board().limitCode(Chip::TQ3301), 153);
}

// The two entry boxes of the limit, one table: which box is typed into, what is typed, and what
// follows. A refused text puts both boxes back to "00" and says under its box what was typed and
// why it was refused; nothing is written.
enum class EntryBox { Hex, Decimal };

// One row of the entry table. message defaults to false, so only the three rows that expect the
// decimal-value message set it.
struct EntryCase {
    EntryBox box;
    const char *typed;
    std::optional<int> written; // nullopt: refused
    const char *boxAfter;       // the typed box afterwards
    const char *otherBox;       // the other box afterwards
    const char *note;           // under the typed box: the limit in °C, or why not
    bool message = false;       // "Please Enter a Decimal Value" shown
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << (c.box == EntryBox::Hex ? "hex " : "decimal ") << '"' << c.typed << '"';
}

class EntryTest : public RegisterViewTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, EntryIsWrittenOrRefusedWithItsReason)
{
    const EntryCase &c = GetParam();
    // hex picks which box, note and button count as the typed set. The rest of the test is written
    // once for both boxes.
    const bool hex = c.box == EntryBox::Hex;
    QLineEdit *typedBox = hex ? view().hexEntryBox() : view().decimalEntryBox();
    QLineEdit *otherBox = hex ? view().decimalEntryBox() : view().hexEntryBox();
    QLabel *note = hex ? view().hexEntryNote() : view().decimalEntryNote();
    QLabel *otherNote = hex ? view().decimalEntryNote() : view().hexEntryNote();
    widgets::ColourButton *button = hex ? view().hexEntryButton() : view().decimalEntryButton();
    // The boxes are enabled only while the limit is selected, so it is selected before typing.
    selectLimit();
    typeInto(typedBox, c.typed);
    // Typing alone must already turn that box's Write button red, before it is clicked.
    EXPECT_EQ(button->colour(), kChangedRed);
    click(button);

    EXPECT_EQ(typedBox->text(), c.boxAfter);
    EXPECT_EQ(otherBox->text(), c.otherBox);
    EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
    // Only the decimal box shows the message, for "abc", "1,5" and an empty box. An empty hex box
    // is refused with a note only.
    if (c.message) {
        ASSERT_EQ(messages().messages().size(), 1u);
        const port::Message &m = messages().messages()[0];
        EXPECT_EQ(m.text, "Please Enter a Decimal Value");
        EXPECT_EQ(m.title, "TQ3301/02/03  Evaluation Software");
        EXPECT_EQ(m.icon, port::MessageIcon::Critical);
        EXPECT_EQ(m.buttons, port::MessageButtons::Ok);
    } else {
        EXPECT_TRUE(messages().messages().empty());
    }
    if (c.written) {
        EXPECT_EQ(program().limitCode(), *c.written);
        ASSERT_EQ(board().limitWrites().size(), 1u);
        EXPECT_EQ(limitOnBoard(), *c.written);
        EXPECT_EQ(view().decimalValueLabel()->text(), QString::number(*c.written));
        EXPECT_EQ(view().hexValueLabel()->text(), QString::number(*c.written, 16).toUpper());
        // The limit shows eight binary digits, e.g. 7 gives "00000111".
        EXPECT_EQ(digitsShown(), QString::number(*c.written, 2).rightJustified(8, u'0'));
        // mid(2) drops the note's leading "= ", so "= 50 °C" must match the meaning label "50 °C".
        EXPECT_EQ(view().meaningLabel()->text(), note->text().mid(2)) << "the same limit";
        EXPECT_EQ(otherNote->text(), note->text());
        EXPECT_EQ(note->palette().color(QPalette::WindowText), kMeaningGreen);
        EXPECT_EQ(view().hexEntryButton()->colour(), kSelectedGreen);
        EXPECT_EQ(view().decimalEntryButton()->colour(), kSelectedGreen);
    } else {
        // A refusal keeps the stored 153 and its labels. The Write button stays red, the note
        // turns the refused red with a tooltip saying the text is not written, and the other box's
        // note is emptied.
        EXPECT_EQ(program().limitCode(), 153);
        EXPECT_TRUE(board().limitWrites().empty());
        EXPECT_EQ(view().decimalValueLabel()->text(), "153");
        EXPECT_EQ(view().meaningLabel()->text(), "50 °C");
        EXPECT_EQ(digitsShown(), "10011001");
        EXPECT_EQ(button->colour(), kChangedRed);
        EXPECT_EQ(note->palette().color(QPalette::WindowText), kRefusedRed);
        EXPECT_TRUE(note->toolTip().contains("is not written")) << note->toolTip().toStdString();
        EXPECT_EQ(otherNote->text(), "");
        // The reason fits the line under the box.
        EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->width());
    }
    // After every Write click, accepted or refused, the view no longer reports a typed entry.
    EXPECT_FALSE(view().isTypedEntry());
}

// Short aliases keep each row of the table below on one line.
constexpr EntryBox kHex = EntryBox::Hex;
constexpr EntryBox kDec = EntryBox::Decimal;

// Each accepted code's note is the limit it stands for, code - 103 °C.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryTest,
    ::testing::Values(
        // Hexadecimal.
        EntryCase{kHex, "ff", 255, "FF", "255", "= 152 °C"},
        EntryCase{kHex, "FF", 255, "FF", "255", "= 152 °C"},
        EntryCase{kHex, "00", 0, "00", "0", "= -103 °C"},
        EntryCase{kHex, "7", 7, "7", "7", "= -96 °C"},
        EntryCase{kHex, "a", 10, "A", "10", "= -93 °C"},
        EntryCase{kHex, "99", 153, "99", "153", "= 50 °C"},
        EntryCase{kHex, "0", std::nullopt, "00", "00", "“0”: zero is typed 00"},
        EntryCase{kHex, "", std::nullopt, "00", "00", "Nothing typed"},
        EntryCase{kHex, "G1", std::nullopt, "00", "00", "“G1”: only 0–9, A–F"},
        EntryCase{kHex, "1G", std::nullopt, "00", "00", "“1G”: only 0–9, A–F"},
        EntryCase{kHex, "-1", std::nullopt, "00", "00", "“-1”: only 0–9, A–F"},
        EntryCase{kHex, " 1", std::nullopt, "00", "00", "“ 1”: only 0–9, A–F"},
        // Decimal.
        EntryCase{kDec, "255", 255, "255", "FF", "= 152 °C"},
        EntryCase{kDec, "16", 16, "16", "10", "= -87 °C"},
        EntryCase{kDec, "60", 60, "60", "3C", "= -43 °C"},
        EntryCase{kDec, "00", 0, "00", "0", "= -103 °C"},
        EntryCase{kDec, "007", 7, "007", "7", "= -96 °C"},
        EntryCase{kDec, "256", std::nullopt, "00", "00", "“256” is over 255"},
        EntryCase{kDec, "300", std::nullopt, "00", "00", "“300” is over 255"},
        EntryCase{kDec, "999", std::nullopt, "00", "00", "“999” is over 255"},
        EntryCase{kDec, "0", std::nullopt, "00", "00", "“0”: zero is typed 00"},
        EntryCase{kDec, "abc", std::nullopt, "00", "00", "“abc”: not a number", true},
        EntryCase{kDec, "", std::nullopt, "00", "00", "Nothing typed", true},
        EntryCase{kDec, "1,5", std::nullopt, "00", "00", "“1,5”: not a number", true},
        EntryCase{kDec, "1.5", std::nullopt, "00", "00", "“1.5”: digits only"},
        EntryCase{kDec, "-1", std::nullopt, "00", "00", "“-1”: digits only"},
        EntryCase{kDec, "+5", std::nullopt, "00", "00", "“+5”: digits only"},
        EntryCase{kDec, "1e2", std::nullopt, "00", "00", "“1e2”: digits only"},
        EntryCase{kDec, " 12", std::nullopt, "00", "00", "“ 12”: digits only"}));

// The note under a box follows the typing before any Write: the limit the text would write,
// or why it would write none.
TEST_F(RegisterViewTest, NoteFollowsWhatIsTyped)
{
    selectLimit();
    view().decimalEntryBox()->setFocus();
    // selectAll makes the typed keys replace the box's content. "30" then reads 30 - 103 = -73 °C.
    view().decimalEntryBox()->selectAll();
    QTest::keyClicks(view().decimalEntryBox(), "30");
    EXPECT_EQ(view().decimalEntryNote()->text(), "= -73 °C");
    // The key appends, so the box now holds "300". The live note reads "Out of range 0–255",
    // unlike the "is over 255" note a refused Write leaves.
    QTest::keyClicks(view().decimalEntryBox(), "0");
    EXPECT_EQ(view().decimalEntryNote()->text(), "Out of range 0–255");
    EXPECT_EQ(view().decimalEntryNote()->palette().color(QPalette::WindowText), kRefusedRed);
    // Backspace brings the box back to "30", and the note to -73 °C, without any write.
    QTest::keyClick(view().decimalEntryBox(), Qt::Key_Backspace);
    EXPECT_EQ(view().decimalEntryNote()->text(), "= -73 °C");
    EXPECT_TRUE(board().limitWrites().empty()) << "typing writes nothing";
}

// The limit typed reads in °C on every device, and reaches that device's chip.
TEST_F(RegisterViewTest, TypedLimitReadsInDegreesOnEachDevice)
{
    struct Case {
        const char *device;
        Chip chip;
        const char *typed;
        int code;
        const char *meaning; // code - 103
    };
    // The cases run in this order on one window. Each choose and selectLimit starts from what the
    // previous device was left with. The meanings are 60 - 103 = -43, 128 - 103 = 25 and 203 - 103
    // = 100.
    for (const Case &c : {Case{"TQ3301", Chip::TQ3301, "60", 60, "-43 °C"},
                          Case{"TQ3302", Chip::TQ3302, "128", 128, "25 °C"},
                          Case{"TQ3303", Chip::TQ3303, "203", 203, "100 °C"}}) {
        // Adds the device to any failure message from this pass of the loop.
        SCOPED_TRACE(c.device);
        choose(c.device);
        selectLimit();
        typeInto(view().decimalEntryBox(), c.typed);
        click(view().decimalEntryButton());
        EXPECT_EQ(board().limitCode(c.chip), c.code);
        EXPECT_EQ(view().meaningLabel()->text(), QString::fromUtf8(c.meaning));
        EXPECT_EQ(view().decimalEntryNote()->text(), QStringLiteral("= ") + c.meaning);
    }
}

// Decimal "00" writes 0, and the hex box then shows "0". The hex box refuses that text itself,
// since zero must be typed "00", so the limit write count stays at one.
TEST_F(RegisterViewTest, AcceptedZeroInOneBoxMakesTheOtherBoxRefuse)
{
    selectLimit();
    typeInto(view().decimalEntryBox(), "00");
    click(view().decimalEntryButton());
    // The plain "0" shown here is what the hex Write below refuses.
    ASSERT_EQ(view().hexEntryBox()->text(), "0");
    ASSERT_EQ(limitOnBoard(), 0);

    click(view().hexEntryButton());
    EXPECT_EQ(view().hexEntryBox()->text(), "00");
    EXPECT_EQ(view().decimalEntryBox()->text(), "00");
    EXPECT_EQ(view().hexEntryNote()->text(), "“0”: zero is typed 00");
    EXPECT_EQ(view().hexEntryButton()->colour(), kChangedRed);
    EXPECT_EQ(board().limitWrites().size(), 1u);
}

// Both texts are typed while the limit is selected, then a channel entry is chosen. The hex "AB"
// is valid but must not be written, so its text and red button stay. The decimal "300" is refused
// and still resets both boxes and leaves its reason.
TEST_F(RegisterViewTest, EntriesWithAChannelSelectedWriteNothingButStillResetRefusedText)
{
    selectLimit();
    typeInto(view().hexEntryBox(), "AB");
    typeInto(view().decimalEntryBox(), "300");
    click(view().entry(1));
    // Cleared after the switch, so limitWrites counts only the two clicks below.
    board().clearRecord();

    click(view().hexEntryButton());
    EXPECT_TRUE(board().limitWrites().empty());
    EXPECT_EQ(view().hexEntryBox()->text(), "AB");
    EXPECT_EQ(view().hexEntryButton()->colour(), kChangedRed);

    click(view().decimalEntryButton());
    EXPECT_TRUE(board().limitWrites().empty());
    EXPECT_EQ(view().decimalEntryBox()->text(), "00");
    EXPECT_EQ(view().hexEntryBox()->text(), "00");
    EXPECT_EQ(view().decimalEntryNote()->text(), "“300” is over 255");
    EXPECT_EQ(program().limitCode(), 153);
}

// The reason a Write was refused stays under its box, though the box now reads "00", until the
// user types again (into either box) or a Write succeeds.
TEST_F(RegisterViewTest, ReasonForARefusalLastsUntilTheNextTypingOrWrite)
{
    selectLimit();
    typeInto(view().decimalEntryBox(), "300");
    click(view().decimalEntryButton());
    ASSERT_EQ(view().decimalEntryNote()->text(), "“300” is over 255");
    EXPECT_TRUE(view().decimalEntryNote()->toolTip().contains("“300” is not written"))
        << view().decimalEntryNote()->toolTip().toStdString();
    // Reselecting the limit reads it again, but must not clear the reason.
    view().selectRegister(0);
    EXPECT_EQ(view().decimalEntryNote()->text(), "“300” is over 255") << "reading the limit again";

    typeInto(view().hexEntryBox(), "3");
    // Typing "3" in the hex box clears the decimal box's reason, and the hex note shows 3 - 103 =
    // -100 °C.
    EXPECT_EQ(view().decimalEntryNote()->text(), "") << "typing in the other box";
    EXPECT_EQ(view().hexEntryNote()->text(), "= -100 °C"); // 3 - 103

    typeInto(view().hexEntryBox(), "0");
    click(view().hexEntryButton());
    ASSERT_EQ(view().hexEntryNote()->text(), "“0”: zero is typed 00");
    // After the refusal the hex box reads "00". One backspace leaves "0", for which the live note
    // reads "Zero is typed 00".
    QTest::keyClick(view().hexEntryBox(), Qt::Key_Backspace);
    EXPECT_EQ(view().hexEntryNote()->text(), "Zero is typed 00") << "typing in the same box: \"0\"";

    typeInto(view().decimalEntryBox(), "abc");
    click(view().decimalEntryButton());
    ASSERT_EQ(view().decimalEntryNote()->text(), "“abc”: not a number");
    // 0x3C = 60 is written from the hex box. The decimal box then shows "60", and its old "abc"
    // reason gives way to 60 - 103 = -43 °C.
    typeInto(view().hexEntryBox(), "3C");
    click(view().hexEntryButton());
    EXPECT_EQ(limitOnBoard(), 0x3C);
    EXPECT_EQ(view().decimalEntryNote()->text(), "= -43 °C") << "a Write that succeeds";
    EXPECT_EQ(view().decimalEntryBox()->text(), "60");
}

// The message asks for a decimal value while the refused text is still in its box; the boxes go
// back to "00" only once it is closed.
TEST_F(RegisterViewTest, NotANumberIsAskedForBeforeTheBoxesAreReset)
{
    selectLimit();
    typeInto(view().hexEntryBox(), "AB");
    typeInto(view().decimalEntryBox(), "x");
    QStringList boxesSeen;
    // Records both boxes while the message is up. It is reset to nullptr after the click so a
    // later message cannot call a lambda holding references to these locals.
    messages().whileShown = [&](const port::Message &) {
        boxesSeen << view().decimalEntryBox()->text() << view().hexEntryBox()->text();
    };
    click(view().decimalEntryButton());
    messages().whileShown = nullptr;
    EXPECT_EQ(boxesSeen, QStringList({"x", "AB"}));
    EXPECT_EQ(view().decimalEntryBox()->text(), "00");
    EXPECT_EQ(view().hexEntryBox()->text(), "00");
    EXPECT_TRUE(board().limitWrites().empty());
}

// After selectLimit both Write buttons are green. A key in one box must turn only that box's
// button red.
TEST_F(RegisterViewTest, TypingInABoxTurnsOnlyItsButtonRed)
{
    selectLimit();
    view().hexEntryBox()->setFocus();
    // Backspace edits the box's text, which is enough to count as typing.
    QTest::keyClick(view().hexEntryBox(), Qt::Key_Backspace);
    EXPECT_EQ(view().hexEntryButton()->colour(), kChangedRed);
    EXPECT_EQ(view().decimalEntryButton()->colour(), kSelectedGreen);
    QTest::keyClick(view().decimalEntryBox(), Qt::Key_2);
    EXPECT_EQ(view().decimalEntryButton()->colour(), kChangedRed);
}

TEST_F(RegisterViewTest, EnterInABoxPressesItsButton)
{
    selectLimit();
    // 0x2A = 42; Return in the box acts as its Write button.
    typeInto(view().hexEntryBox(), "2A");
    QTest::keyClick(view().hexEntryBox(), Qt::Key_Return);
    EXPECT_EQ(limitOnBoard(), 42);
}

TEST_F(RegisterViewTest, ContinuousReadingRereadsAndFollowsADeviceChange)
{
    EXPECT_EQ(view().continuousReadingLabel()->text(), "Continuous Reading is Off");
    click(view().continuousButton());
    EXPECT_TRUE(view().continuousButton()->isChecked());
    EXPECT_EQ(view().continuousReadingLabel()->text(), "Continuous Reading is On");
    EXPECT_TRUE(view().continuousReadTimer().isActive());
    // The continuous reading ticks every 100 ms.
    EXPECT_EQ(view().continuousReadTimer().interval(), 100);

    // The device is changed while the reading is on, so the ticks must go to the new chip.
    choose("TQ3302");
    setTemperatureCode(600);
    board().clearRecord();
    // 0.45 s covers four ticks. Each must read the TQ3302's channel 0 and show the 600 set just
    // before.
    runTimers(0.45); // the continuous reading's ticks at 0.1, 0.2, 0.3 and 0.4 s
    const auto reads = board().channelReads();
    ASSERT_EQ(reads.size(), 4u) << describe(events());
    for (const BoardEvent &read : reads) {
        EXPECT_EQ(read.chip, Chip::TQ3302);
        EXPECT_EQ(read.value, 0);
    }
    EXPECT_EQ(view().decimalValueLabel()->text(), "600");

    click(view().continuousButton());
    EXPECT_FALSE(view().continuousReadTimer().isActive());
    EXPECT_EQ(view().continuousReadingLabel()->text(), "Continuous Reading is Off");
    board().clearRecord();
    // runTimers returns the time it ran. The full 0.25 s runs, yet with the reading off no channel
    // is read.
    EXPECT_DOUBLE_EQ(runTimers(0.25), 0.25); // the ticks ran and read nothing
    EXPECT_TRUE(board().channelReads().empty());
}

TEST_F(RegisterViewTest, ContinuousReadingOfAnInputKeepsItsAddressCaption)
{
    choose("TQ3302");
    // Entry 4 is Vin2, which the TQ3302 asks for at channel 4 while its caption reads "2".
    click(view().entry(4));
    click(view().continuousButton());
    board().clearRecord();
    // 0.35 s gives three ticks, each reading channel 4.
    runTimers(0.35);
    ASSERT_EQ(board().channelReads().size(), 3u);
    for (const BoardEvent &read : board().channelReads()) {
        EXPECT_EQ(read.value, 4);
    }
    EXPECT_EQ(view().currentRegAddress()->text(), "2");
}

TEST_F(RegisterViewTest, ContinuousReadingOfTheLimitMakesNoTransfer)
{
    // The reading is turned on before the limit is selected. The timer keeps running, but each
    // tick takes the limit from the program, so the board sees no transfer.
    click(view().continuousButton());
    selectLimit();
    ASSERT_TRUE(view().continuousReadTimer().isActive());
    EXPECT_DOUBLE_EQ(runTimers(0.35), 0.35); // three ticks of the continuous reading
    EXPECT_TRUE(board().record().empty()) << describe(events());
    EXPECT_EQ(view().decimalValueLabel()->text(), "153");
    EXPECT_TRUE(view().hexEntryBox()->isEnabled());
}

TEST_F(RegisterViewTest, ControlsCarryTheirTextsAndTips)
{
    // Captions in entry order, indices 0 to 6. The double space in "Internal  Reference" is part
    // of the expected text.
    const char *const captions[] = {"Over Temp. Limit",
                                    "Temperature (10 Bit)",
                                    "Vin1",
                                    "Internal  Reference",
                                    "Vin2",
                                    "Vin3",
                                    "Vin4"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(view().entry(i)->text(), captions[i]);
        EXPECT_EQ(view().entry(i)->toolTip(), "Click to set as default");
    }
    EXPECT_EQ(view().bitName(8)->text(), "Bit 9");
    EXPECT_EQ(view().bitName(9)->text(), "Bit 0");
    EXPECT_EQ(view().hexEntryName()->text(), "Hex");
    EXPECT_EQ(view().decimalEntryName()->text(), "Dec");
    EXPECT_EQ(view().digitRow()->toolTip(), "Press any of these Digits to write to the device");
    EXPECT_EQ(view().bitDigit(0)->toolTip(), "Click to change");
    EXPECT_EQ(view().hexEntryButton()->toolTip(), "Press to update");
    // The lengths 2 and 3 are the digit counts of 0xFF and 255, the largest limit.
    EXPECT_EQ(view().hexEntryBox()->maxLength(), 2);
    EXPECT_EQ(view().decimalEntryBox()->maxLength(), 3);
    EXPECT_EQ(view().bitDigit(0)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(view().hexValueLabel()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

} // namespace
} // namespace tq::ui::test
