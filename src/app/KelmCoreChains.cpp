#include "app/KelmCore.h"
