/*
 * Asks PAM whether a password is right, and tells beforehand whether the service has a file to
 * check against. checkWithPam keeps a PamConversation on its stack and hands PAM its address;
 * pam_authenticate calls pamConverse back with it, perhaps more than once, and the flag left there
 * joins PAM's own status in the verdict. PAM takes over the replies only on a success that hands
 * them out; otherwise they are wiped and freed here.
 */
#include "lock/pam_check.h"

#include <security/pam_appl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wipes with explicit_bzero, since a plain memset just before free may be optimised away. Entries
// without an answer are null and skipped, so a half-filled array can be dropped too.
void dropReplies(pam_response* replies, int count) {
    for (int i = 0; i < count; ++i) {
        if (!replies[i].resp) continue;
        explicit_bzero(replies[i].resp, std::strlen(replies[i].resp));
        std::free(replies[i].resp);
    }
    std::free(replies);
}

}  // namespace

int pamConverse(int count, const pam_message** messages, pam_response** answer, void* data) {
    auto& talk = *static_cast<PamConversation*>(data);
    if (answer) *answer = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
    // Zeroed, so messages that want no answer keep a null resp.
    auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!replies) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const pam_message& message = *messages[i];
        const char* text = message.msg ? message.msg : "";
        switch (message.msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            // Some modules pass no place for answers along with their messages.
            if (!answer) {
                dropReplies(replies, count);
                return PAM_CONV_ERR;
            }
            // The count lives in talk, not in this call: a second prompt makes it 2 and fails,
            // whether it comes in the same batch or a later one.
            if (++talk.prompts == 1) {
                // PAM frees the answer; it must come from malloc.
                replies[i].resp = strdup(talk.password);
                if (!replies[i].resp) {
                    dropReplies(replies, count);
                    return PAM_BUF_ERR;
                }
                break;
            }
            std::fprintf(stderr, "lumivex: PAM asks a second question (\"%s\"); only the password is answered, "
                                 "so the check fails\n", text);
            talk.refused = true;
            dropReplies(replies, count);
            return PAM_CONV_ERR;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            std::fprintf(stderr, "lumivex: PAM: %s\n", text);
            break;
        default:
            std::fprintf(stderr, "lumivex: PAM asks \"%s\", which is no password prompt; the check fails\n", text);
            talk.refused = true;
            dropReplies(replies, count);
            return PAM_CONV_ERR;
        }
    }
    if (answer)
        *answer = replies;
    else
        dropReplies(replies, count);
    return PAM_SUCCESS;
}

PamVerdict checkWithPam(const char* service, const char* user, const char* password) {
    PamConversation talk{password};
    const pam_conv conversation{pamConverse, &talk};
    pam_handle_t* handle = nullptr;
    int status = pam_start(service, user, &conversation, &handle);
    if (status != PAM_SUCCESS) {
        std::fprintf(stderr, "lumivex: PAM cannot start the service '%s': %s\n", service,
                     pam_strerror(handle, status));
        if (handle) pam_end(handle, status);
        return PamVerdict::refused;
    }
    status = pam_authenticate(handle, 0);
    // Both are needed: a PAM stack may still succeed after one module's conversation failed, and
    // refused remembers that.
    const bool accepted = status == PAM_SUCCESS && !talk.refused;
    // PAM_AUTH_ERR, the usual answer to a wrong password, stays silent; other failures are
    // reported.
    if (status != PAM_SUCCESS && status != PAM_AUTH_ERR)
        std::fprintf(stderr, "lumivex: PAM refuses: %s\n", pam_strerror(handle, status));
    pam_end(handle, status);
    return accepted ? PamVerdict::accepted : PamVerdict::refused;
}

bool pamServiceInstalled(const char* service, std::string& file) {
    // pam_wrapper, as the tests use it, reads services from a folder of their own.
    const char* wrapped = std::getenv("PAM_WRAPPER");
    const char* wrapped_dir = std::getenv("PAM_WRAPPER_SERVICE_DIR");
    if (wrapped && std::strcmp(wrapped, "1") == 0 && wrapped_dir && *wrapped_dir) {
        file = std::string(wrapped_dir) + "/" + service;
        return access(file.c_str(), R_OK) == 0;
    }
    file = std::string("/etc/pam.d/") + service;
    // From here file names the /etc path, even when the service is then found only under
    // /usr/lib/pam.d.
    if (access("/etc/pam.d", F_OK) != 0) return true;
    for (const char* dir : {"/etc/pam.d/", "/usr/lib/pam.d/"})
        if (access((std::string(dir) + service).c_str(), F_OK) == 0) return true;
    return false;
}
