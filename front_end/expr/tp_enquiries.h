// Type-parameter enquiries (see tp_enquiries.cpp).
#pragma once

#include "core/uindex.h"

// The enquiry node (the object and the parameter's name, evaluated): 1
// when complete, with the constant value when it is known; 0 after a
// message.
int ev_type_parameter_enquiry(Inode enquiry, int mode);
