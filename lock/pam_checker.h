// The PAM check away from the drawing loop: a child process that runs one
// check per password it is sent (PAM's delays and its modules' faults stay
// there) and answers with one byte. Only the byte 'Y' in answer to the
// password sent accepts it; silence, a death or anything else refuses.
#pragma once

#include <sys/types.h>

#include "lock/password_field.h"

struct PamChecker {
    pid_t pid = -1;
    int socket = -1;
    bool checking = false;
};

enum class CheckState { idle, checking, accepted, refused };

// Forks the child for the running user and the service; false with a
// message when it cannot.
bool startPamChecker(PamChecker& checker, const char* service);
// Sends the field's text for a check (a dead child is started again
// first). False with a message when it cannot be sent: no check runs then.
bool sendToPamChecker(PamChecker& checker, const char* service, const PasswordField& field);
// Whether the check sent has ended, and how; never blocks.
CheckState pollPamChecker(PamChecker& checker);
// The descriptor that becomes readable when the answer comes (-1: none).
int pamCheckerDescriptor(const PamChecker& checker);
void stopPamChecker(PamChecker& checker);
