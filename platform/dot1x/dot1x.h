#ifndef TESSEL_DOT1X_H
#define TESSEL_DOT1X_H

/* The exports of libDot1xMD5.so, the 802.1X (EAP-MD5) client library.
 *
 * Every object the library hands out is a context known by a 32-bit handle;
 * 0 is no handle. VBAcContextType tells what a handle is; VBAcContextRelease
 * ends it (a released or unknown handle is ignored). Calls that report an
 * outcome return a status context whose number VBAcStatusNumber reads; the
 * caller releases it.
 *
 * Texts passed in are NUL-terminated, in UTF-16 on the Windows NT family and
 * single-byte on Windows 9x (what VBQueryWLIsWindows95 of libQv12app.so
 * answers); the library reads them during the call only. VBAcAdapterGetName
 * writes the adapter's name in the same form into the caller's buffer.
 *
 * Every call returns at once and calls nothing back; the library starts no
 * thread, writes no file and may be called from any thread. */

#include <stdint.h>

#include "platform/export.h"

/* Context types (VBAcContextType). */
#define VBAC_TYPE_ADAPTER 1
#define VBAC_TYPE_ITERATOR 2
#define VBAC_TYPE_STATUS 3
#define VBAC_TYPE_GLOBAL 4

/* Status numbers (VBAcStatusNumber). */
#define VBAC_STATUS_DONE 0              /* the request was taken */
#define VBAC_STATUS_IDLE 10             /* no authentication started */
#define VBAC_STATUS_AUTHENTICATING 11   /* started, no answer from the network yet */
#define VBAC_STATUS_AUTHENTICATED 12
#define VBAC_STATUS_REFUSED 13          /* the network refused the credentials */
#define VBAC_STATUS_NAME_READ 30
#define VBAC_STATUS_BUFFER_TOO_SMALL 31
#define VBAC_STATUS_BAD_HANDLE 32

#ifdef __cplusplus
extern "C" {
#endif

/* The global context, opened under a caller's name. */
TESSEL_EXPORT int32_t VBAcGlobalOpenContext(const void* contextName);
/* The type of a live handle (VBAC_TYPE_...), 0 for any other value. */
TESSEL_EXPORT int32_t VBAcContextType(int32_t handle);
TESSEL_EXPORT void VBAcContextRelease(int32_t handle);

/* An iterator over the adapters the library serves; each Next gives the next
 * adapter entry, 0 after the last. */
TESSEL_EXPORT int32_t VBAcIterateAdapters(int32_t globalContext);
TESSEL_EXPORT int32_t VBAcIterateAdaptersNext(int32_t iterator);
/* Writes the adapter's name into buffer (bufferSize bytes); status
 * VBAC_STATUS_NAME_READ, or VBAC_STATUS_BUFFER_TOO_SMALL with nothing written. */
TESSEL_EXPORT int32_t VBAcAdapterGetName(int32_t adapter, void* buffer, int32_t bufferSize);

/* Starts an authentication (flags are ignored); the network answers once
 * credentials are set. */
TESSEL_EXPORT int32_t VBAcAdapterAuthenticate(int32_t adapter, int32_t flags);
TESSEL_EXPORT int32_t VBAcContextConfigMd5Credentials(int32_t adapter, const void* loginName, const void* password);
/* The adapter's state as a status (IDLE, AUTHENTICATING, AUTHENTICATED, REFUSED); what is ignored. */
TESSEL_EXPORT int32_t VBAcAdapterQuery(int32_t adapter, int32_t what);
/* Ends the adapter's authentication; returns 0 (no status context). */
TESSEL_EXPORT int32_t VBAcAdapterAuthenticateStop(int32_t adapter);
TESSEL_EXPORT int32_t VBAcStatusNumber(int32_t status);

#ifdef __cplusplus
}
#endif

#endif
