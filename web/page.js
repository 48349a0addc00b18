// The page around the game: the canvas that fills the screen, full screen on the first touch,
// the save file kept in IndexedDB, and the command line from the address.
//
// Address parameters (all optional):
//   script=PATH   play the input script at PATH (same site) at the fixed frame step
//   trace=1       print the trace on the console
//   seed=N        the random seed
//   scene=N       start in scene N
//   set=KEY=TYPE:VALUE   write a save value before the launch (repeatable)
//   headless=1    run the whole game at once without drawing (with a script: its trace)
//   fps=1         frame rate in a corner
//   army=PATH     the army levels from PATH (same site) instead of assets/army.json (benchmarks)
"use strict";

const RanksPage = {
  // Where the game keeps its save (its default: $HOME/.local/share/ranks-of-nine); this folder
  // lives in IndexedDB.
  saveFolder: "/home/web_user/.local/share/ranks-of-nine",
  timings: { pageStart: performance.now() },
  flushes: [], // milliseconds each copy of the save to IndexedDB took
  flushing: false,
  flushAgain: false,
  pendingFlushes: [],

  // A file of this site named by the address; nothing from anywhere else.
  async siteFile(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) throw new Error(`${name} must be a file of this site`);
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return response.text();
  },

  async arguments() {
    const params = new URLSearchParams(location.search);
    const args = ["--assets", "/assets"];
    const script = params.get("script");
    if (script) {
      this.scriptText = await this.siteFile(script);
      args.push("--script", "/tmp/script.txt");
    }
    const army = params.get("army");
    if (army) this.armyText = await this.siteFile(army);
    if (params.get("headless") === "1") args.push("--headless");
    if (params.get("trace") === "1") args.push("--trace");
    if (params.get("fps") === "1") args.push("--fps");
    for (const name of ["seed", "scene"]) {
      const value = params.get(name);
      if (value !== null) args.push(`--${name}`, value);
    }
    for (const entry of params.getAll("set")) args.push("--set", entry);
    return args;
  },

  async start() {
    const canvas = document.getElementById("canvas");
    let args;
    try {
      args = await this.arguments();
    } catch (e) {
      this.show(String(e.message || e));
      return;
    }
    const page = this;
    window.Module = {
      canvas,
      arguments: args,
      print: (line) => {
        const scene = /^T [\d.]+ scene (\d+)$/.exec(line);
        if (scene && page.timings[`scene${scene[1]}`] === undefined) page.timings[`scene${scene[1]}`] = performance.now();
        console.log(line);
      },
      printErr: (line) => console.warn(line),
      preRun: [() => page.mountSaves()],
      onRuntimeInitialized: () => {
        page.timings.runtimeReady = performance.now();
        if (page.armyText !== undefined) Module.FS.writeFile("/assets/army.json", page.armyText);
        document.getElementById("loading").style.display = "none";
      },
      onAbort: (what) => page.show(`The game stopped: ${what}`),
      ranksFlushSaves: () => page.flushSaves(),
      ranksHoldFrames: () => (page.flushing ? 1 : 0),
      ranksFrameDrawn: () => page.frameDrawn(),
    };
    this.watchPage(canvas);
    const script = document.createElement("script");
    script.src = "ranks.js";
    document.body.appendChild(script);
  },

  // Test harness queries (see app/BrowserPage.cpp).
  saveText() {
    return Module.ccall("ranks_save_text", "string", [], []);
  },
  save() {
    const entries = {};
    for (const line of this.saveText().split("\n")) {
      const [key, type, value] = line.split(" ");
      if (key) entries[key] = `${type} ${value}`;
    }
    return entries;
  },
  // A point of the game as CSS pixels of the page, or null when it is not on screen.
  where(name) {
    const text = Module.ccall("ranks_where", "string", ["string"], [name]);
    if (!text) return null;
    const [x, y] = text.split(" ").map(Number);
    const rect = document.getElementById("canvas").getBoundingClientRect();
    return { x: rect.left + x * rect.width, y: rect.top + y * rect.height };
  },

  show(text) {
    const note = document.getElementById("loading");
    note.textContent = text;
    note.style.display = "flex";
  },

  frameDrawn() {
    if (this.timings.firstFrame === undefined) this.timings.firstFrame = performance.now();
    this.timings.frames = (this.timings.frames || 0) + 1;
  },

  // Before the game starts: the save folder is IndexedDB's copy, read in before main() runs.
  mountSaves() {
    const { FS } = Module;
    FS.mkdirTree(this.saveFolder);
    FS.mount(FS.filesystems.IDBFS, {}, this.saveFolder);
    if (this.scriptText !== undefined) FS.writeFile("/tmp/script.txt", this.scriptText);
    Module.addRunDependency("saves");
    const started = performance.now();
    FS.syncfs(true, (error) => {
      this.timings.savesLoaded = performance.now() - started;
      if (error) console.warn(`ranks: warning: the saved game could not be read from the browser: ${error}`);
      Module.removeRunDependency("saves");
    });
  },

  // Copies the save folder to IndexedDB; the game draws no frame until it is done. A commit while
  // a copy is on its way makes one more copy after it. `done` (optional) is called once a copy
  // that started after this call has finished.
  flushSaves(done) {
    if (done) this.pendingFlushes.push(done);
    if (this.flushing) {
      this.flushAgain = true;
      return;
    }
    this.flushing = true;
    const started = performance.now();
    const waiting = this.pendingFlushes;
    this.pendingFlushes = [];
    Module.FS.syncfs(false, (error) => {
      this.flushes.push(performance.now() - started);
      if (error) console.warn(`ranks: warning: the game could not be saved in the browser: ${error}`);
      this.flushing = false;
      for (const callback of waiting) callback(error);
      if (this.flushAgain) {
        this.flushAgain = false;
        this.flushSaves();
      }
    });
  },

  watchPage(canvas) {
    // Leaving the page (another tab, the home screen, closing) copies the save once more.
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden" && Module.FS) this.flushSaves();
    });
    window.addEventListener("pagehide", () => {
      if (Module.FS) this.flushSaves();
    });
    // Full screen, and landscape where the browser can hold it, on the first touch.
    canvas.addEventListener(
      "pointerdown",
      (event) => {
        if (event.pointerType !== "touch" || document.fullscreenElement) return;
        const root = document.documentElement;
        if (!root.requestFullscreen) return;
        root
          .requestFullscreen({ navigationUI: "hide" })
          .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
          .catch(() => {});
      },
      { passive: true }
    );
    canvas.focus();
  },
};

window.RanksPage = RanksPage;
