/* Alerts: indexed strings shown in a message box. */
#ifndef LUMACORE_ALERT_H
#define LUMACORE_ALERT_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

/* Shows string `index` of list `list`, a carriage return and, when
   errorList is non-zero, the text of errorCode. An OK button, and Cancel too
   when `cancel` is non-zero. Returns 1 for OK, 2 for Cancel. */
LUMA_API int16_t AlertSystem(int32_t unused, int16_t cancel, int16_t list, int16_t index,
                             int16_t errorList, int32_t errorCode);

LUMA_EXTERN_C_END

#endif
