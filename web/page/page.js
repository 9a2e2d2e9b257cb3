// The page around the game: the canvas sized to the device, one finger (or the mouse) as the
// pointer, vibration, the load screen. Page options come from the address:
//   ?autopilot          the computer player drives
//   &skill=beginner     its skill (expert, beginner or 0..1)
//   &seed=7 &ads=nofill as for `axle play`
(function () {
  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var loader = document.getElementById('loader');
  var status = document.getElementById('status');
  var progress = document.getElementById('progress');
  var started = performance.now();

  function pixelSize() {
    var ratio = window.devicePixelRatio || 1;
    var rect = stage.getBoundingClientRect();
    return [Math.max(1, Math.round(rect.width * ratio)), Math.max(1, Math.round(rect.height * ratio))];
  }

  function pageArguments() {
    var query = new URLSearchParams(location.search);
    var size = pixelSize();
    var args = ['--width', String(size[0]), '--height', String(size[1])];
    if (query.has('autopilot')) args.push('--autopilot');
    ['seed', 'ads', 'skill'].forEach(function (name) {
      if (query.get(name)) args.push('--' + name, query.get(name));
    });
    return args;
  }

  var running = false;
  function showError(text) {
    loader.classList.remove('done');
    status.classList.add('error');
    status.textContent = text;
  }

  // One finger is the pointer: the first that touches, until it lifts; others are ignored.
  var finger = null;
  function canvasPoint(e) {
    var rect = canvas.getBoundingClientRect();
    return [(e.clientX - rect.left) * canvas.width / rect.width, (e.clientY - rect.top) * canvas.height / rect.height];
  }
  function send(e, phase) {
    if (!running) return;
    var p = canvasPoint(e);
    Module._axle_pointer(p[0], p[1], phase);
  }
  function onPointer(e) {
    if (e.target !== canvas) return;
    e.preventDefault();
    e.stopPropagation();
    if (e.type === 'pointerdown') {
      if (finger !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
      finger = e.pointerId;
      canvas.setPointerCapture(e.pointerId);
      send(e, 1);
    } else if (e.pointerId === finger) {
      var up = e.type === 'pointerup' || e.type === 'pointercancel';
      send(e, up ? 2 : 0);
      if (up) finger = null;
    } else if (e.type === 'pointermove' && e.pointerType === 'mouse' && finger === null) {
      send(e, 0);
    }
  }
  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, onPointer, { capture: true, passive: false });
  });
  // The pointer events above are the game's input: the mouse and touch events that follow
  // them would reach the canvas's GLFW handlers, scroll or zoom.
  ['mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'contextmenu',
   'wheel', 'gesturestart'].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (e.target !== canvas) return;
      e.stopPropagation();
      if (e.cancelable) e.preventDefault();
    }, { capture: true, passive: false });
  });

  function fit() {
    if (!running) return;
    var size = pixelSize();
    if (size[0] !== canvas.width || size[1] !== canvas.height) Module._axle_resize(size[0], size[1]);
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  window.Module = {
    canvas: canvas,
    arguments: pageArguments(),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the files arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (!running && text) status.textContent = text.replace(/\s*\(.*\)$/, '');
    },
    onRuntimeInitialized: function () {
      progress.style.width = '100%';
      running = true;
    },
    onAbort: function (what) { showError('The game stopped: ' + what); },
    quit: function (code) {
      if (code !== 0) showError('The game could not start (see the console).');
    },
    axlePage: {
      vibrate: function (pattern) {
        if (navigator.vibrate) navigator.vibrate(pattern.length === 1 ? pattern[0] : pattern);
      },
      firstFrame: function () {
        window.axleFirstFrameMs = performance.now() - started;
        loader.classList.add('done');
        fit();
      },
    },
  };
})();
