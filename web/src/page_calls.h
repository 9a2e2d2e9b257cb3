// What the game asks of its page (web/page/library_axle.js implements each in JavaScript).
#pragma once

extern "C" {
// navigator.vibrate with `count` steps in milliseconds (on, off, on ...); [0] stops.
void axle_page_vibrate(const int* steps, int count);
// Copies the data folder's changes since the last call into the browser's storage.
void axle_page_store_sync();
// The first frame is on the canvas: the page takes its load screen away.
void axle_page_first_frame();
}
