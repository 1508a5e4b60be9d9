// One PAM check of a password: pam_authenticate for a service and a user,
// in the program's own environment (so a test can point PAM elsewhere).
// The conversation answers the first password prompt with the password and
// nothing else: a question that echoes, a second prompt or anything it does
// not know fails the check, with a message on standard error. PAM's own
// messages go there too. The password itself is never written anywhere.
#pragma once

#include <security/pam_appl.h>

#include <string>

enum class PamVerdict { accepted, refused };

PamVerdict checkWithPam(const char* service, const char* user, const char* password);

// Whether the service has a file of its own where PAM reads services. A
// missing one falls back to PAM's "other", which Debian sets to refuse
// everyone: a lock taken then could never be unlocked. Where PAM's folder
// cannot be told (no /etc/pam.d), it counts as installed. file: where it
// was looked for.
bool pamServiceInstalled(const char* service, std::string& file);

// The conversation itself, as PAM calls it (data: a PamConversation).
struct PamConversation {
    const char* password;
    int prompts = 0;
    bool refused = false;  // a question only a person could answer was asked
};
int pamConverse(int count, const pam_message** messages, pam_response** answer, void* data);
