// Resource identifiers shared by the .rc file and the Win32 backend.
#pragma once

#define IDI_MAINICON 1          // the application icon (32x32 and 16x16, 16 colours)
#define IDB_GLYPH_OK 101        // green check mark: normal and greyed side by side
#define IDB_GLYPH_CLOSE 102     // open door
#define IDB_GLYPH_HELP 103      // question mark
#define IDR_MANIFEST 1          // RT_MANIFEST for the executable

// Each IDB_GLYPH_* bitmap is a 16-colour strip of GLYPH_IMAGES images, each
// GLYPH_CX x GLYPH_CY: image 0 is the normal glyph, image 1 the greyed one.
// The background is fuchsia, RGB(255, 0, 255): add the strip to an image list
// with ImageList_AddMasked(list, bitmap, GLYPH_MASK_COLOR).  The key is also
// the bottom-left pixel of every image.
#define GLYPH_CX 16
#define GLYPH_CY 16
#define GLYPH_IMAGES 2
#define GLYPH_MASK_COLOR 0x00FF00FF  // COLORREF of RGB(255, 0, 255)
