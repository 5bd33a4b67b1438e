// fontconfig, opened the first time a face is looked for by name or a character by its faces
// (see host/system/lazy_library.h): a box whose faces are all known never maps it, nor its XML
// parser. The functions the text engine calls, with fontconfig's own types. Without the
// library FcInitLoadConfigAndFonts answers nullptr and the engine keeps to its known faces;
// the other calls take fontconfig's objects, so they are never reached then.
#include <fontconfig/fontconfig.h>

#include "host/system/lazy_library.h"

namespace {
constexpr const char* kFc = "libfontconfig.so.1";
}  // namespace

// clang-format off
VL_LAZY_FUNCTION(kFc, FcConfig*, FcInitLoadConfigAndFonts, (void), ())
VL_LAZY_FUNCTION(kFc, FcBool, FcConfigAppFontAddDir, (FcConfig* c, const FcChar8* dir), (c, dir))
VL_LAZY_FUNCTION(kFc, void, FcConfigDestroy, (FcConfig* c), (c))
VL_LAZY_FUNCTION(kFc, FcBool, FcConfigSubstitute, (FcConfig* c, FcPattern* p, FcMatchKind k),
                 (c, p, k))
VL_LAZY_FUNCTION(kFc, void, FcDefaultSubstitute, (FcPattern* p), (p))
VL_LAZY_FUNCTION(kFc, FcPattern*, FcFontMatch, (FcConfig* c, FcPattern* p, FcResult* r), (c, p, r))
VL_LAZY_FUNCTION(kFc, FcFontSet*, FcFontSort,
                 (FcConfig* c, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* r),
                 (c, p, trim, csp, r))
VL_LAZY_FUNCTION(kFc, void, FcFontSetDestroy, (FcFontSet* s), (s))
VL_LAZY_FUNCTION(kFc, FcPattern*, FcPatternCreate, (void), ())
VL_LAZY_FUNCTION(kFc, void, FcPatternDestroy, (FcPattern* p), (p))
VL_LAZY_FUNCTION(kFc, FcBool, FcPatternAddInteger, (FcPattern* p, const char* o, int i), (p, o, i))
VL_LAZY_FUNCTION(kFc, FcBool, FcPatternAddString, (FcPattern* p, const char* o, const FcChar8* s),
                 (p, o, s))
VL_LAZY_FUNCTION(kFc, FcResult, FcPatternGetBool,
                 (const FcPattern* p, const char* o, int n, FcBool* b), (p, o, n, b))
VL_LAZY_FUNCTION(kFc, FcResult, FcPatternGetCharSet,
                 (const FcPattern* p, const char* o, int n, FcCharSet** c), (p, o, n, c))
VL_LAZY_FUNCTION(kFc, FcResult, FcPatternGetInteger,
                 (const FcPattern* p, const char* o, int n, int* i), (p, o, n, i))
VL_LAZY_FUNCTION(kFc, FcResult, FcPatternGetString,
                 (const FcPattern* p, const char* o, int n, FcChar8** s), (p, o, n, s))
VL_LAZY_FUNCTION(kFc, FcBool, FcCharSetHasChar, (const FcCharSet* c, FcChar32 ucs4), (c, ucs4))
// clang-format on
