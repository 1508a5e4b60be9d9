// The layer-shell protocol's client header, which names an argument
// "namespace": a C++ keyword, renamed while it is read.
#pragma once

#define namespace layer_namespace
#include "layer-shell-client.h"
#undef namespace
