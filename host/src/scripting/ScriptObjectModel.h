#pragma once
// Helpers shared by the parts of the script object model.

#include <duktape.h>

namespace kx {

struct NativeMethod {
    const char* name;
    duk_c_function function;
    duk_idx_t argumentCount; // DUK_VARARGS for any
};

// Puts each method on the object at `object`.
void PutMethods(duk_context* ctx, duk_idx_t object, const NativeMethod* methods, std::size_t count);

template <std::size_t N>
void PutMethods(duk_context* ctx, duk_idx_t object, const NativeMethod (&methods)[N])
{
    PutMethods(ctx, object, methods, N);
}

// Installs `app.scriptArgs` on the app object at `app`.
void InstallScriptArgs(duk_context* ctx, duk_idx_t app);

// Installs app.documents, app.activeDocument and app.open on the app object at `app`.
void InstallDocumentModel(duk_context* ctx, duk_idx_t app);

// Text and snippets (ScriptItemContent.cpp): item.contents (get and set),
// document.exportSnippet(path, items), page.importSnippet(path).
duk_ret_t ItemContents(duk_context* ctx);
duk_ret_t SetItemContents(duk_context* ctx);
duk_ret_t ItemPlace(duk_context* ctx);
duk_ret_t DocumentExportSnippet(duk_context* ctx);
duk_ret_t PageImportSnippet(duk_context* ctx);

// Installs `app.ui` (ScriptUIBinding.cpp) on the app object at `app`.
void InstallUIBinding(duk_context* ctx, duk_idx_t app);

} // namespace kx
