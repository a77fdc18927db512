#pragma once

// The app's utility library: sizes and percentages, anchors, strings and
// colours, files and stored tables, pictures, masks and fades.
#include "funx/anchor.h"
#include "funx/colors.h"
#include "funx/files.h"
#include "funx/geometry.h"
#include "funx/images.h"
#include "funx/strings.h"
#include "funx/value.h"
