#include "lock/password_field.h"

#include <sys/mman.h>

#include <cstring>

namespace {

// One page, mapped for the field alone: mlock and madvise work on pages.
constexpr std::size_t kMapped = 4096;
static_assert(PasswordField::kCapacity + 1 <= kMapped);

std::size_t encodedLength(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

bool typeable(char32_t code) {
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    return code <= 0x10FFFF;
}

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

PasswordField::PasswordField() {
    void* page = mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return;
    text_ = static_cast<char*>(page);
    locked_ = mlock(page, kMapped) == 0;
    // A child forked later (the PAM checker restarted) sees zeros, and a
    // core dump leaves the page out.
    madvise(page, kMapped, MADV_DONTDUMP);
#ifdef MADV_WIPEONFORK
    madvise(page, kMapped, MADV_WIPEONFORK);
#endif
}

PasswordField::~PasswordField() {
    if (!text_) return;
    explicit_bzero(text_, kMapped);
    if (locked_) munlock(text_, kMapped);
    munmap(text_, kMapped);
}

bool PasswordField::add(char32_t code) {
    if (!text_ || !typeable(code)) return false;
    const std::size_t length = encodedLength(code);
    if (size_ + length > kCapacity) return false;
    char* at = text_ + size_;
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (length == 1) {
        at[0] = byte(code);
    } else if (length == 2) {
        at[0] = byte(0xC0 | (code >> 6));
        at[1] = byte(0x80 | (code & 0x3F));
    } else if (length == 3) {
        at[0] = byte(0xE0 | (code >> 12));
        at[1] = byte(0x80 | ((code >> 6) & 0x3F));
        at[2] = byte(0x80 | (code & 0x3F));
    } else {
        at[0] = byte(0xF0 | (code >> 18));
        at[1] = byte(0x80 | ((code >> 12) & 0x3F));
        at[2] = byte(0x80 | ((code >> 6) & 0x3F));
        at[3] = byte(0x80 | (code & 0x3F));
    }
    size_ += length;
    text_[size_] = '\0';
    return true;
}

void PasswordField::removeLast() {
    if (!text_ || size_ == 0) return;
    std::size_t start = size_ - 1;
    while (start > 0 && continuation(text_[start])) --start;
    explicit_bzero(text_ + start, size_ - start);
    size_ = start;
}

void PasswordField::clear() {
    if (text_) explicit_bzero(text_, kCapacity + 1);
    size_ = 0;
}

int PasswordField::characters() const {
    int count = 0;
    for (std::size_t i = 0; i < size_; ++i)
        if (!continuation(text_[i])) ++count;
    return count;
}
