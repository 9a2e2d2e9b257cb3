// The page's side of web/src/page_calls.h: each call goes to Module.axlePage (pre.js).
mergeInto(LibraryManager.library, {
  axle_page_vibrate: function (steps, count) {
    var pattern = [];
    for (var i = 0; i < count; i++) pattern.push(HEAP32[(steps >> 2) + i]);
    Module.axlePage.vibrate(pattern);
  },
  axle_page_store_sync: function () {
    Module.axlePage.storeSync();
  },
  axle_page_first_frame: function () {
    Module.axlePage.firstFrame();
  },
});
