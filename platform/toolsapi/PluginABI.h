#pragma once
// The entry points every plugin module exports. The host loads the module,
// sets BorlandIDEServices and calls Register once; when it unloads the
// package it calls Destroyed on the package's wizards, releases them, calls
// Finalize, and then unloads the module.
//
//   KELVO_PLUGIN_REGISTER() { VorevAvuIDE::Register(); OtherUnit::Register(); }
//   KELVO_PLUGIN_FINALIZE() { ... }

#include <QtGlobal>

#define KELVO_PLUGIN_EXPORT extern "C" Q_DECL_EXPORT

// The package's registration routines, in unit order.
#define KELVO_PLUGIN_REGISTER() KELVO_PLUGIN_EXPORT void Register()
// The package's unit finalization, run on unload.
#define KELVO_PLUGIN_FINALIZE() KELVO_PLUGIN_EXPORT void Finalize()

namespace kelvo::plugin {
// Symbol names the host resolves.
inline constexpr const char* RegisterSymbol = "Register";
inline constexpr const char* FinalizeSymbol = "Finalize";
using EntryPoint = void (*)();
} // namespace kelvo::plugin
