// The page's start, before the game's first frame: a loading bar while game.wasm downloads
// and compiles (the share of the bytes received when the response gives its length, else an
// indeterminate sweep), gone at the first frame; a message with a retry button when the game
// cannot start (the network gone mid-download, a wasm that does not compile, no WebGL2, the
// script missing, the game stopping); and on the site, the service worker that keeps the page
// playable offline, registered once the game runs.
//
// Runs after the page's `Module` object is made and before game.js. The page assembly
// (web/tools/make_page.js) puts `window.mergeRunPage` in front of it:
//   { build, wasm: URL of game.wasm to fetch (site only), serviceWorker: URL (site only),
//     save: true when the game keeps a save in the page's storage (site only),
//     entry: { main, ctors }: the wasm's export names of main and the runtime's constructors
//     (site only; absent when the page assembly could not find them) }
// The single-file page has no wasm URL (its wasm is inside the script) and no worker.
(function () {
  'use strict';
  var config = window.mergeRunPage || {};
  var Module = window.Module = window.Module || {};
  var started = false;  // the first frame was drawn
  var failed = false;

  // --- The screen ----------------------------------------------------------------------
  var root = document.createElement('div');
  root.id = 'mergerun-loader';
  root.innerHTML =
    '<div class="mr-title">MERGE RUN</div>' +
    '<div class="mr-progress">' +
    '<div class="mr-bar mr-indeterminate" role="progressbar" aria-label="Loading the game"' +
    ' aria-valuemin="0" aria-valuemax="100"><div class="mr-fill"></div></div></div>' +
    '<div class="mr-status" aria-live="polite">Loading\u2026</div>' +
    '<div class="mr-panel" role="alertdialog" aria-labelledby="mr-error-title" hidden>' +
    '<h2 id="mr-error-title"></h2><p class="mr-error-text"></p>' +
    '<button type="button" class="mr-retry">Retry</button></div>';
  document.body.appendChild(root);
  var bar = root.querySelector('.mr-bar');
  var fill = root.querySelector('.mr-fill');
  var status = root.querySelector('.mr-status');
  var panel = root.querySelector('.mr-panel');

  // `share` in 0..1, or null for a download of unknown length.
  function showProgress(share, text) {
    if (failed) return;
    if (share === null) {
      bar.classList.add('mr-indeterminate');
      bar.removeAttribute('aria-valuenow');
      fill.style.width = '';
    } else {
      var percent = Math.max(0, Math.min(100, Math.floor(share * 100)));
      bar.classList.remove('mr-indeterminate');
      bar.setAttribute('aria-valuenow', String(percent));
      fill.style.width = percent + '%';
    }
    if (text) status.textContent = text;
  }

  var MESSAGES = {
    network: ['No connection', 'The game could not be downloaded. Check the connection and try again.'],
    compile: ['The game could not start', 'The downloaded game is damaged or does not run in this browser. ' +
              'Try again; if it keeps failing, update the browser.'],
    webgl: ['This browser cannot draw the game', 'The game needs WebGL 2, which is missing or turned off ' +
            'here. Turn on hardware acceleration or try another browser.'],
    stopped: ['The game stopped', 'Something went wrong while the game was running. Your progress is saved; ' +
              'try again to go on.'],
    stale: ['A new version is ready', 'The game was updated while it loaded. Try again to start the new version.']
  };

  // Shows what went wrong instead of a blank page. The first failure wins: later ones are
  // usually its consequences.
  function fail(kind, detail) {
    if (failed) return;
    failed = true;
    if (warmer) warmer.stop();
    console.error('mergerun: the game could not start (' + kind + '): ' + (detail || ''));
    var text = MESSAGES[kind] || MESSAGES.stopped;
    root.hidden = false;
    root.querySelector('.mr-progress').hidden = true;
    status.hidden = true;
    root.querySelector('#mr-error-title').textContent = text[0];
    root.querySelector('.mr-error-text').textContent = text[1];
    panel.hidden = false;
    root.setAttribute('data-failed', kind);
    root.querySelector('.mr-retry').focus();
  }
  // A clean start: the game's runtime cannot be started twice in one page.
  root.querySelector('.mr-retry').addEventListener('click', function () { location.reload(); });

  // --- WebGL2 and the game's context, made while the game downloads --------------------------
  // The context the game draws with is made here, on the game's canvas at the size the game
  // gives it, while game.wasm downloads and compiles (making it takes the browser tens of
  // milliseconds it would otherwise spend after the download). The game's start takes it as
  // it is (emscripten's GL_PREINITIALIZED_CONTEXT): these must be the attributes
  // engine::WebApp asks for; it checks them (Module.preparedContextAttributes) and reports
  // any difference as an error.
  var CONTEXT_ATTRIBUTES = {
    alpha: false, depth: true, stencil: false, antialias: true, premultipliedAlpha: true,
    preserveDrawingBuffer: false, powerPreference: 'default', failIfMajorPerformanceCaveat: false
  };
  function prepareContext() {
    try {
      var canvas = Module.canvas || document.getElementById('canvas');
      if (!canvas) return null;
      // Device pixels, as the game sizes its drawing buffer: a context made at another size
      // would be made again when the game resizes it.
      var rect = canvas.getBoundingClientRect();
      var ratio = Math.max(window.devicePixelRatio || 1, 0.25);
      canvas.width = Math.max(1, Math.round(rect.width * ratio));
      canvas.height = Math.max(1, Math.round(rect.height * ratio));
      // Hidden (under the loading screen, which covers the page) until the game's first frame:
      // a browser that composites in software reads a shown WebGL canvas's whole drawing
      // buffer back at every paint, 20-40 ms of the main thread for a phone-sized canvas that
      // holds nothing yet, which would hold the game's start back.
      canvas.style.visibility = 'hidden';
      var gl = canvas.getContext('webgl2', CONTEXT_ATTRIBUTES);
      if (!gl) return null;
      Module.preinitializedWebGLContext = gl;
      Module.preparedContextAttributes = CONTEXT_ATTRIBUTES;
      return gl;
    } catch (e) {
      return null;
    }
  }
  function noGame() {
    // Without a context the game could only log errors: it is not started.
    Module.instantiateWasm = function () { return {}; };
  }
  // Without the WebGL2 API nothing is downloaded at all.
  var webGl2Api = typeof WebGL2RenderingContext !== 'undefined';
  if (!webGl2Api) {
    fail('webgl', 'no WebGL2 context');
    noGame();
  }

  // --- The game compiled in a worker, its start warmed there (site only) -----------------
  // The browser compiles a wasm function the first time it is called, on the thread that
  // calls it: the game's start calls about a thousand functions, each compiled in turn on the
  // page's main thread in the middle of that start. The compiled code belongs to the compiled
  // module, which a worker shares with the page when it hands the module over. So here the
  // wasm is compiled in a worker, which hands the module to the page and then runs the game's
  // start (the runtime's constructors, main, one frame) once on an instance of its own, with
  // stand-ins for every import: no drawing, no sound, no storage, nothing the player or the
  // page can see. Meanwhile the page's main thread waits on its WebGL context and its first
  // paint; when it starts the game, most of what it calls is compiled already. The worker's
  // instance has its own memory and the worker ends at the first frame; nothing it computes
  // reaches the game, and anything that goes wrong in it only ends the warm-up. Without
  // workers, or when the worker cannot compile or hand the module over, the page compiles it
  // itself as before.
  var warmer = makeWarmer();
  function makeWarmer() {
    var none = { available: false, imports: function () {}, chunk: function () {}, end: function () {}, compile: null,
                 stop: function () {}, whenListening: function (then) { then(); } };
    if (failed || !config.wasm || !config.entry || typeof Worker !== 'function' || typeof Blob !== 'function' ||
        typeof URL === 'undefined' || typeof URL.createObjectURL !== 'function') {
      return none;
    }
    var worker;
    try {
      var source = URL.createObjectURL(new Blob(['(' + warmUpWorker.toString() + ')();'], { type: 'text/javascript' }));
      worker = new Worker(source);
      URL.revokeObjectURL(source);
    } catch (e) {
      return none;
    }
    var stopped = false;
    function stop() {
      if (stopped) return;
      stopped = true;
      worker.terminate();
      heard();
    }
    // Chromium hands the page's messages to a new worker only once the page's main thread has
    // handled the worker's start: a long call on that thread first (making the WebGL context,
    // 50-80 ms on a software-rendered browser) would hold every byte and the warm-up back
    // until it returns. The worker answers this first message at once; the page makes its
    // context after the answer, and the worker compiles and warms up meanwhile.
    var listening = false, onListening = [];
    function heard() {
      listening = true;
      var calls = onListening;
      onListening = [];
      for (var i = 0; i < calls.length; ++i) calls[i]();
    }
    try {
      worker.postMessage({ ping: true });
    } catch (e) {
      stop();
      return none;
    }
    // The page's compile waiting for the worker's module (resolve, and the fallback to call
    // when the worker fails), the module if it came first, whether the worker failed before
    // it was asked, and whether it has the bytes as they arrived.
    var waiting = null, ready = null, broken = false, streamed = false;
    function giveUp() {
      broken = true;
      stop();
      if (waiting) waiting.fallback();
    }
    worker.onmessage = function (event) {
      if (event.data && event.data.pong) {
        heard();
        return;
      }
      var module = event.data && event.data.module;
      if (!(module instanceof WebAssembly.Module)) {
        giveUp();
      } else if (waiting) {
        var done = waiting;
        waiting = null;
        done.resolve(module);
      } else {
        ready = module;
      }
    };
    worker.onmessageerror = giveUp;
    worker.onerror = function (event) {
      event.preventDefault();
      giveUp();
    };
    return {
      available: true,
      // The names of the game's imports (emscripten's functions keep theirs through the
      // link), so the worker knows which stand-ins must do real work (heap growth, copies).
      imports: function (imports) {
        if (stopped) return;
        var names = {};
        for (var group in imports) {
          names[group] = {};
          for (var key in imports[group]) {
            var value = imports[group][key];
            names[group][key] = typeof value === 'function' ? value.name : '';
          }
        }
        var screen = { width: window.innerWidth, height: window.innerHeight,
                       ratio: Math.max(window.devicePixelRatio || 1, 0.25) };
        worker.postMessage({ names: names, entry: config.entry, screen: screen });
      },
      // The wasm's bytes as they arrive, then their end: the worker compiles while they
      // download (the page's main thread is often too busy then to finish the download
      // itself before its context and first paint are made).
      chunk: function (bytes) {
        if (broken) return;
        streamed = true;
        try {
          worker.postMessage({ chunk: bytes });
        } catch (e) {
          giveUp();
        }
      },
      end: function () {
        if (streamed && !broken) worker.postMessage({ end: true });
      },
      // Resolves to the compiled module: the worker's, or the page's own compile when the
      // worker cannot give one (the page's compile then reports a broken wasm as before).
      compile: function (bytes) {
        return new Promise(function (resolve, reject) {
          var here = function () {
            waiting = null;
            WebAssembly.compile(bytes).then(resolve, reject);
          };
          if (ready) {
            resolve(ready);
            return;
          }
          if (broken) {
            here();
            return;
          }
          waiting = { resolve: resolve, fallback: here };
          if (streamed) return;
          try {
            worker.postMessage({ bytes: bytes });
          } catch (e) {
            giveUp();
          }
        });
      },
      stop: stop,
      // Calls `then` once the worker receives the page's messages (at once when it has ended).
      whenListening: function (then) {
        if (listening) then();
        else onListening.push(then);
      }
    };
  }

  // The worker's code (made into a script of its own: it sees nothing of this page).
  function warmUpWorker() {
    var module = null, setup = null, arriving = null;
    function compiled(compiling) {
      compiling.then(function (result) {
        module = result;
        self.postMessage({ module: result });
        warm();
      }, function () {
        self.postMessage({ failed: true });
        self.close();
      });
    }
    // The bytes as they arrive, compiled while they do where the worker can stream them.
    function startStream() {
      var chunks = [], controller = null;
      if (typeof ReadableStream === 'function' && typeof WebAssembly.compileStreaming === 'function') {
        var stream = new ReadableStream({ start: function (c) { controller = c; } });
        compiled(WebAssembly.compileStreaming(new Response(stream, { headers: { 'content-type': 'application/wasm' } })));
      }
      return {
        add: function (bytes) {
          if (controller) controller.enqueue(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength));
          else chunks.push(bytes);
        },
        end: function () {
          if (controller) {
            controller.close();
            return;
          }
          var total = 0, at = 0;
          for (var i = 0; i < chunks.length; ++i) total += chunks[i].byteLength;
          var all = new Uint8Array(total);
          for (var j = 0; j < chunks.length; ++j) {
            all.set(chunks[j], at);
            at += chunks[j].byteLength;
          }
          compiled(WebAssembly.compile(all));
        }
      };
    }
    self.onmessage = function (event) {
      var data = event.data || {};
      if (data.ping) {
        self.postMessage({ pong: true });
      } else if (data.chunk) {
        if (!arriving) arriving = startStream();
        arriving.add(data.chunk);
      } else if (data.end) {
        if (arriving) arriving.end();
      } else if (data.bytes) {
        compiled(WebAssembly.compile(data.bytes));
      } else if (data.names) {
        setup = data;
        warm();
      }
    };
    function warm() {
      if (!module || !setup) return;
      try {
        run();
      } catch (e) {
        // The warm-up ends here; the page's game is not concerned.
      }
      self.close();
    }
    function run() {
      var memory = null, table = null, frame = null, objects = 0;
      var view = function () { return new DataView(memory.buffer); };
      var screen = setup.screen;
      // A stand-in WebGL context that takes everything: shaders compile and programs link (as
      // far as the game can ask), made objects get ids, draws and uploads go nowhere. The
      // renderer thus runs its whole first frame here, and what the page's first frame calls
      // (drawing, uploads, text layout and glyph fields) is compiled too.
      var made = function () { return ++objects; };
      var succeeded = function (object, name, out) {
        var GL_COMPILE_STATUS = 0x8B81, GL_LINK_STATUS = 0x8B82;
        view().setInt32(out, name === GL_COMPILE_STATUS || name === GL_LINK_STATUS ? 1 : 0, true);
      };
      // The imports whose results the program's own code depends on; every other import does
      // nothing and returns 0 (no audio, no storage, no page, no real drawing).
      var work = {
        _abort: function () { throw new Error('abort'); },
        _emscripten_memcpy_big: function (to, from, count) {
          new Uint8Array(memory.buffer).copyWithin(to, from, from + count);
        },
        _emscripten_resize_heap: function (size) {
          size >>>= 0;
          var have = memory.buffer.byteLength;
          if (size <= have) return 1;
          try {
            memory.grow(Math.ceil((size - have) / 65536));
            return 1;
          } catch (e) {
            return 0;
          }
        },
        _fd_write: function (fd, iov, count, written) {
          var v = view(), total = 0;
          for (var i = 0; i < count; ++i) total += v.getUint32(iov + 8 * i + 4, true);
          v.setUint32(written, total, true);
          return 0;
        },
        _environ_sizes_get: function (count, size) {
          var v = view();
          v.setUint32(count, 0, true);
          v.setUint32(size, 0, true);
          return 0;
        },
        _clock_gettime: function (clock, out) {
          var ms = clock === 0 ? Date.now() : performance.now(), v = view();
          v.setInt32(out, Math.floor(ms / 1000), true);
          v.setInt32(out + 4, Math.floor((ms % 1000) * 1e6), true);
          return 0;
        },
        _emscripten_get_device_pixel_ratio: function () { return screen.ratio; },
        _emscripten_get_element_css_size: function (target, width, height) {
          var v = view();
          v.setFloat64(width, screen.width, true);
          v.setFloat64(height, screen.height, true);
          return 0;
        },
        _emscripten_get_canvas_element_size: function (target, width, height) {
          var v = view();
          v.setInt32(width, Math.round(screen.width * screen.ratio), true);
          v.setInt32(height, Math.round(screen.height * screen.ratio), true);
          return 0;
        },
        _emscripten_request_animation_frame_loop: function (callback, userData) { frame = [callback, userData]; },
        _emscripten_webgl_create_context: function () { return 1; },
        _glCreateShader: made,
        _glCreateProgram: made,
        _glGetShaderiv: succeeded,
        _glGetProgramiv: succeeded
      };
      var nothing = function () { return 0; };
      var imports = {};
      for (var group in setup.names) {
        imports[group] = {};
        for (var key in setup.names[group]) imports[group][key] = work[setup.names[group][key]] || nothing;
      }
      var exports = new WebAssembly.Instance(module, imports).exports;
      for (var name in exports) {
        if (exports[name] instanceof WebAssembly.Memory) memory = exports[name];
        else if (exports[name] instanceof WebAssembly.Table) table = exports[name];
      }
      var ctors = exports[setup.entry.ctors], main = exports[setup.entry.main];
      if (!memory || typeof ctors !== 'function' || typeof main !== 'function') return;
      ctors();
      main(0, 0);
      if (frame && table) table.get(frame[0])(performance.now(), frame[1]);
    }
  }

  // --- The game's hooks --------------------------------------------------------------------
  var previousAbort = Module.onAbort;
  Module.onAbort = function (what) {
    if (typeof previousAbort === 'function') previousAbort(what);
    fail(started ? 'stopped' : 'compile', String(what));
  };
  var previousFirstFrame = Module.onFirstFrame;
  Module.onFirstFrame = function () {
    started = true;
    var canvas = Module.canvas || document.getElementById('canvas');
    if (canvas) canvas.style.visibility = '';
    if (root.parentNode) root.parentNode.removeChild(root);
    warmer.stop();
    if (typeof previousFirstFrame === 'function') previousFirstFrame();
    registerWorker();
  };
  // The script itself failing to arrive (offline on a first visit, a server error).
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target && target.tagName === 'SCRIPT' && !started) fail('network', 'cannot load ' + target.src);
  }, true);

  // The site's wasm: fetched here, at once, so the bar can follow the bytes and compiling can
  // start while they arrive (streaming), before the game's script has even arrived; every
  // failure is shown. The game's script then instantiates the compiled module, once the
  // game's context is made too.
  var wasmAbort = typeof AbortController === 'function' ? new AbortController() : null;
  var compiledWasm = null;
  var contextReady = null, contextMade = null;
  if (config.wasm && !failed) {
    compiledWasm = compileWasm(config.wasm, wasmAbort && wasmAbort.signal);
    compiledWasm.catch(function (error) {
      fail(error && error.kind ? error.kind : 'compile', String(error && error.message || error));
    });
    contextReady = new Promise(function (resolve) { contextMade = resolve; });
    Module.instantiateWasm = function (imports, receiveInstance) {
      warmer.imports(imports);
      Promise.all([compiledWasm, contextReady]).then(function (ready) {
        if (!ready[1]) return;  // no context: the panel says so, the game does not start
        var module = ready[0];
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          showProgress(1, 'Starting\u2026');
          receiveInstance(instance, module);
        }, function (error) {
          throw tagged('compile', error);
        });
      }).catch(function (error) {
        fail(error && error.kind ? error.kind : 'compile', String(error && error.message || error));
      });
      return {};  // the exports arrive through receiveInstance
    };
  }

  // The context, made once.
  var contextTried = false;
  function makeContext() {
    if (contextTried) return;
    contextTried = true;
    var made = webGl2Api && !!prepareContext();
    if (webGl2Api && !made) {
      fail('webgl', 'no WebGL2 context');
      if (wasmAbort) wasmAbort.abort();
      noGame();
    }
    if (contextMade) contextMade(made);
    if (made && config.save && contextReady) openStorage();
  }
  // The browser opens an origin's storage at its first use, in a synchronous call of several
  // milliseconds (more on a first visit), and the game reads its save first thing in its start.
  // On a site whose game keeps a save, the storage is opened right after the context is made,
  // while the game's module is often still on its way; the game's own first read finds it open.
  function openStorage() {
    try {
      if (window.localStorage) window.localStorage.getItem('mergerun.probe');
    } catch (e) {
      // No storage here: the game says so itself.
    }
  }
  if (contextReady) {
    // On the site, after the loading screen's first paint (making a context takes the browser
    // tens of milliseconds that would hold the bar back), once the warm-up worker hears the
    // page, and while the wasm downloads; a hidden page runs no animation frame and a worker
    // may never answer, hence the timer as well.
    requestAnimationFrame(function () {
      setTimeout(function () { warmer.whenListening(makeContext); }, 0);
    });
    setTimeout(makeContext, 200);
  } else {
    // The single-file page: its wasm is inside the script that follows, which may start the
    // game before any paint, so the context is ready before that script runs.
    makeContext();
  }

  function tagged(kind, error) {
    var e = error instanceof Error ? error : new Error(String(error));
    e.kind = kind;
    return e;
  }

  // Resolves to the compiled WebAssembly.Module of `url`.
  function compileWasm(url, signal) {
    return fetch(url, { credentials: 'same-origin', signal: signal }).catch(function (error) {
      throw tagged('network', error);
    }).then(function (response) {
      if (response.status === 503 && response.headers.get('x-mergerun-stale')) throw tagged('stale', 'stale build');
      if (!response.ok) throw tagged('network', 'HTTP ' + response.status + ' for ' + url);
      // The length counts what is sent; a compressed body decodes to more bytes than that.
      var encoding = (response.headers.get('content-encoding') || 'identity').toLowerCase();
      var total = encoding === 'identity' ? Number(response.headers.get('content-length')) : 0;
      if (!(total > 0)) total = 0;
      showProgress(total ? 0 : null, 'Loading\u2026');
      var received = 0;
      var networkFailed = false;
      var counted = response;
      if (response.body && typeof ReadableStream !== 'undefined') {
        var reader = response.body.getReader();
        counted = new Response(new ReadableStream({
          pull: function (controller) {
            return reader.read().then(function (chunk) {
              if (chunk.done) {
                showProgress(total ? 1 : null, 'Starting\u2026');
                warmer.end();
                controller.close();
                return;
              }
              received += chunk.value.byteLength;
              if (total) showProgress(Math.min(received / total, 1));
              warmer.chunk(chunk.value);
              controller.enqueue(chunk.value);
            }, function (error) {
              networkFailed = true;
              controller.error(error);
            });
          }
        }), { headers: { 'content-type': 'application/wasm' } });
      }
      var compiled = warmer.available
        ? counted.arrayBuffer().then(function (bytes) { return warmer.compile(bytes); })
        : typeof WebAssembly.compileStreaming === 'function'
          ? WebAssembly.compileStreaming(counted)
          : counted.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      return compiled.catch(function (error) {
        // A cut-off download surfaces as a compile or stream error: name the real cause.
        if (networkFailed || (total && received < total)) throw tagged('network', error);
        throw tagged('compile', error);
      });
    });
  }

  // --- Offline (site only) -------------------------------------------------------------------
  // While the game loads, a newer worker taking over means this page may mix two builds:
  // start again under the new one. Once the game runs, it keeps running; the next visit
  // starts with the new build.
  var worker = config.serviceWorker && 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  if (worker && worker.controller) {
    worker.addEventListener('controllerchange', function () {
      if (!started) location.reload();
    });
  }
  // After the first frame, so caching the game for next time never slows this start. The
  // worker's URL names this page's build; the server's current page is then asked which build
  // it holds, and a newer one's worker is registered at once (a changed URL always makes the
  // browser fetch and install it; an update check of an unchanged URL may be put off).
  function registerWorker() {
    if (!worker) return;
    var url = function (build) { return config.serviceWorker + '?v=' + build; };
    worker.register(url(config.build)).then(function () {
      return fetch('./', { cache: 'no-store', credentials: 'same-origin' });
    }).then(function (response) {
      return response.ok ? response.text() : '';
    }).then(function (html) {
      var current = /"build":"([0-9a-f]+)"/.exec(html);
      if (current && current[1] !== config.build) return worker.register(url(current[1]));
    }).catch(function (error) {
      // Offline (the check cannot reach the server) or no worker here: play on as is.
      if (!navigator.onLine) return;
      console.warn('mergerun: the offline copy could not be set up or checked: ' + error);
    });
  }
})();
