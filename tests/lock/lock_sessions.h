// What the lock tests add to the Wayland harness: a PAM service folder for
// the lumivex they start.
#pragma once

#include <string>
#include <vector>

#include "tests/support/compositor_session.h"

// A pam_wrapper service folder whose lumivex service takes password for
// the running user (pam_matrix); env() is what lumivex needs to use it.
class PamServices {
public:
    explicit PamServices(const std::string& password);
    ~PamServices();
    bool ok() const { return !dir_.empty(); }
    std::vector<std::string> env() const;

private:
    std::string dir_;
};
