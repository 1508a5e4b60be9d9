// The password as it is typed: one fixed buffer for the run, kept out of
// swap and core dumps where the system allows, wiped whenever it is
// cleared, never copied into a string.
#pragma once

#include <cstddef>

class PasswordField {
public:
    // Bytes of UTF-8; a key that would not fit is ignored.
    static constexpr std::size_t kCapacity = 1023;

    PasswordField();
    ~PasswordField();
    PasswordField(const PasswordField&) = delete;
    PasswordField& operator=(const PasswordField&) = delete;

    // Whether the buffer could be had at all (false: nothing is kept).
    bool usable() const { return text_ != nullptr; }
    // Whether the system keeps it out of swap (mlock may be refused).
    bool lockedInMemory() const { return locked_; }

    // Appends a character typed; control characters, surrogates and
    // what does not fit are refused.
    bool add(char32_t code);
    // Removes the last character, wiping its bytes.
    void removeLast();
    void clear();

    std::size_t bytes() const { return size_; }
    // How many characters, for the row of dots.
    int characters() const;
    // Zero-terminated; valid until the next change.
    const char* text() const { return text_ ? text_ : ""; }

private:
    char* text_ = nullptr;
    std::size_t size_ = 0;
    bool locked_ = false;
};
