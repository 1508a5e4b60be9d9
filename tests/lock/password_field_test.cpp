/*
 * Checks the password buffer and the PAM conversation function in one process, with no checker
 * process or PAM service involved. The field tests type code points in, then compare the UTF-8
 * text, the byte count and the character count, and look into the buffer after removals. The
 * conversation tests build message arrays as a PAM module would and call pamConverse directly. A
 * PamConversation carries the password and its refused flag from one call to the next, so each
 * independent case needs a fresh one.
 */
#include "lock/password_field.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "lock/pam_check.h"

namespace {

// Drops the result of add, so a refused character shows up only in the checks that follow.
void type(PasswordField& field, const std::u32string& text) {
    for (char32_t c : text) field.add(c);
}

TEST(PasswordField, KeepsWhatIsTypedAsUtf8) {
    PasswordField field;
    ASSERT_TRUE(field.usable());
    type(field, U"aé€😀");
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, which gives the 10 bytes below.
    EXPECT_STREQ(field.text(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(field.bytes(), 10u);
    EXPECT_EQ(field.characters(), 4);
}

TEST(PasswordField, RefusesWhatIsNoCharacter) {
    PasswordField field;
    // Covers null, control characters on both sides of ASCII's end, a surrogate, and the first
    // value past Unicode's last code point, 0x10FFFF.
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
    // Kept across the removals below: the checks read the old bytes through this pointer, so they
    // rely on the field wiping in place and not moving its storage.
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
    // Two removals from a full field leave two bytes free; this character takes both, so the next
    // one is refused with the count back at capacity.
    EXPECT_TRUE(field.add(U'é'));
    EXPECT_FALSE(field.add(U'c'));
    EXPECT_EQ(field.bytes(), PasswordField::kCapacity);
}

}  // namespace

// The PAM conversation alone, as a module would call it: no PAM needed, so
// it runs under the sanitizers too.
namespace {

// One call to pamConverse and its expected outcome. Answers line up with messages by index, and
// stay empty where the call fails, since no array comes back then.
struct Exchange {
    std::vector<std::pair<int, const char*>> messages;  // style, text
    int status;
    std::vector<const char*> answers;  // null: no answer to that message
    bool refused;
};

TEST(PamConversation, AnswersThePasswordPromptAlone) {
    const Exchange exchanges[] = {
        {{{PAM_PROMPT_ECHO_OFF, "Password: "}}, PAM_SUCCESS, {"right horse"}, false},
        {{{PAM_TEXT_INFO, "hello"}, {PAM_PROMPT_ECHO_OFF, "Password: "}}, PAM_SUCCESS, {nullptr, "right horse"}, false},
        {{{PAM_ERROR_MSG, "careful"}}, PAM_SUCCESS, {nullptr}, false},
        {{{PAM_PROMPT_ECHO_ON, "Login: "}}, PAM_CONV_ERR, {}, true},
        {{{PAM_PROMPT_ECHO_OFF, "Password: "}, {PAM_PROMPT_ECHO_OFF, "Token: "}}, PAM_CONV_ERR, {}, true},
        {{{7, "binary"}}, PAM_CONV_ERR, {}, true},
    };
    for (const Exchange& exchange : exchanges) {
        PamConversation talk{"right horse"};
        std::vector<pam_message> messages;
        for (const auto& [style, text] : exchange.messages) messages.push_back(pam_message{style, text});
        // Pointers are taken only once the messages are all stored, because a growing vector may
        // move its elements and leave earlier pointers dangling.
        std::vector<const pam_message*> pointers;
        for (const pam_message& message : messages) pointers.push_back(&message);
        pam_response* answer = nullptr;
        ::testing::internal::CaptureStderr();
        const int status = pamConverse(static_cast<int>(pointers.size()), pointers.data(), &answer, &talk);
        const std::string said = ::testing::internal::GetCapturedStderr();
        SCOPED_TRACE(exchange.messages.front().second);
        EXPECT_EQ(status, exchange.status);
        EXPECT_EQ(talk.refused, exchange.refused);
        EXPECT_EQ(said.find("horse"), std::string::npos) << said;
        // A refused round hands back no array, even when its first prompt alone could have been
        // answered, so there is nothing to free.
        if (status != PAM_SUCCESS) {
            EXPECT_EQ(answer, nullptr);
            continue;
        }
        ASSERT_NE(answer, nullptr);
        for (std::size_t i = 0; i < exchange.answers.size(); ++i) {
            if (exchange.answers[i])
                EXPECT_STREQ(answer[i].resp, exchange.answers[i]);
            else
                EXPECT_EQ(answer[i].resp, nullptr);
            // The caller owns each reply string as well as the array, and frees the strings first;
            // free accepts the null ones.
            std::free(answer[i].resp);
        }
        std::free(answer);
    }
}

// A second round of the same check asks again: that is a second question.
TEST(PamConversation, AnOnlyPromptIsAnsweredOnce) {
    PamConversation talk{"right horse"};
    const pam_message prompt{PAM_PROMPT_ECHO_OFF, "Password: "};
    const pam_message* messages[] = {&prompt};
    pam_response* answer = nullptr;
    ASSERT_EQ(pamConverse(1, messages, &answer, &talk), PAM_SUCCESS);
    std::free(answer[0].resp);
    std::free(answer);
    ::testing::internal::CaptureStderr();
    // The same talk is passed again on purpose: it remembers the prompt already answered.
    EXPECT_EQ(pamConverse(1, messages, &answer, &talk), PAM_CONV_ERR);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("second question"), std::string::npos);
    EXPECT_TRUE(talk.refused);
    // Messages with no place for answers are shown; a prompt then fails.
    const pam_message info{PAM_TEXT_INFO, "note"};
    const pam_message* infos[] = {&info};
    PamConversation fresh{"right horse"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(pamConverse(1, infos, nullptr, &fresh), PAM_SUCCESS);
    EXPECT_EQ(pamConverse(1, messages, nullptr, &fresh), PAM_CONV_ERR);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
