#include "lock/password_field.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void type(PasswordField& field, const std::u32string& text) {
    for (char32_t c : text) field.add(c);
}

TEST(PasswordField, KeepsWhatIsTypedAsUtf8) {
    PasswordField field;
    ASSERT_TRUE(field.usable());
    type(field, U"aé€😀");
    EXPECT_STREQ(field.text(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(field.bytes(), 10u);
    EXPECT_EQ(field.characters(), 4);
}

TEST(PasswordField, RefusesWhatIsNoCharacter) {
    PasswordField field;
    for (char32_t code : {char32_t{0}, char32_t{0x08}, char32_t{0x0D}, char32_t{0x1B}, char32_t{0x7F},
                          char32_t{0x85}, char32_t{0xD800}, char32_t{0x110000}})
        EXPECT_FALSE(field.add(code)) << std::hex << static_cast<unsigned>(code);
    EXPECT_EQ(field.bytes(), 0u);
    EXPECT_STREQ(field.text(), "");
}

// Backspace takes whole characters, however many bytes each has.
TEST(PasswordField, RemovesTheLastCharacterWhole) {
    PasswordField field;
    type(field, U"x€😀");
    field.removeLast();
    EXPECT_STREQ(field.text(), "x\xE2\x82\xAC");
    field.removeLast();
    EXPECT_STREQ(field.text(), "x");
    field.removeLast();
    field.removeLast();  // on empty: nothing
    EXPECT_STREQ(field.text(), "");
    EXPECT_EQ(field.characters(), 0);
    type(field, U"ok");
    EXPECT_STREQ(field.text(), "ok");
}

// What was removed or cleared is gone from the buffer, not only cut off.
TEST(PasswordField, WipesWhatItDrops) {
    PasswordField field;
    type(field, U"secret");
    const char* buffer = field.text();
    field.removeLast();
    EXPECT_EQ(buffer[5], '\0');
    field.clear();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buffer[i], '\0') << i;
    EXPECT_EQ(field.bytes(), 0u);
}

TEST(PasswordField, StopsAtItsCapacity) {
    PasswordField field;
    for (std::size_t i = 0; i < PasswordField::kCapacity; ++i) ASSERT_TRUE(field.add(U'a'));
    EXPECT_FALSE(field.add(U'b'));
    field.removeLast();
    // Two bytes do not fit in the one left, one does.
    field.removeLast();
    EXPECT_TRUE(field.add(U'é'));
    EXPECT_FALSE(field.add(U'c'));
    EXPECT_EQ(field.bytes(), PasswordField::kCapacity);
}

}  // namespace
