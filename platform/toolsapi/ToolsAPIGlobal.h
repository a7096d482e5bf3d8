#pragma once
// Symbol visibility of the toolsapi library, shared by the host and plugins.

#include <QtGlobal>

#if defined(KELVO_TOOLSAPI_BUILD)
#define TOOLSAPI_EXPORT Q_DECL_EXPORT
#else
#define TOOLSAPI_EXPORT Q_DECL_IMPORT
#endif
