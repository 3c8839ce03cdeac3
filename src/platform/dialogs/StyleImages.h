#pragma once

// The style's own images that the dialogs paint (the group boxes' frame), read
// ahead into the pixmap cache.
//
// Qt reads such an image through its image reader, which on the process's first
// read of an image file loads every image format plug-in (and their libraries)
// to ask each whether it reads PNG: some 3 ms at a dialog's first paint, and
// memory the program never uses. Read here with the built-in PNG reader alone.
namespace StyleImages {

// Cheap after the first call. Should this Qt look its images up otherwise,
// nothing is lost: the style reads them as before.
void readAhead();

}  // namespace StyleImages
