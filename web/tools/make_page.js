// Assembles the page from the shell (web/index.html) and the loader (web/shell/):
//   node make_page.js site <index.html> <shell dir> <site dir> <icon dir>
//     The installable site: reads <site dir>/game.js and game.wasm (the link's output) and
//     writes beside them index.html (loader inlined, manifest and icons linked, the script
//     loaded as game.js?v=BUILD), sw.js (the offline worker for this build),
//     manifest.webmanifest and icon-<size>.png (from <icon dir>/mergerun-<size>.png).
//   node make_page.js single <index.html> <shell dir> <out.html>
//     The shell of the single-file page: the loader inlined, no worker, no manifest, no icon
//     request; make_single_file.js then inlines the script.
// BUILD is a hash of everything the site serves, so any change to any file is a new build.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const SCRIPT_TAG = '<script src="game.js"></script>';

const sha256 = (...parts) => {
  const hash = crypto.createHash('sha256');
  for (const part of parts) hash.update(part);
  return hash.digest('hex');
};

// Text that goes inside a <script> or <style> element as it is: it must not end the element.
function inlineSafe(text, what) {
  if (/<\/(script|style)/i.test(text) || text.includes('<!--')) {
    throw new Error(`${what} holds "</script", "</style" or "<!--" and cannot be inlined`);
  }
  return text;
}

function readShell(shellDir) {
  const read = (name) => fs.readFileSync(path.join(shellDir, name), 'utf8');
  return { css: read('loader.css'), js: read('loader.js'), sw: read('sw.js'), manifest: read('manifest.webmanifest') };
}

// The page with the loader's style at the end of the head, `headExtra` before it, and the
// loader (after `config`) just before the game's script.
function withLoader(html, shell, config, headExtra) {
  const at = html.indexOf(SCRIPT_TAG);
  if (at < 0 || html.indexOf(SCRIPT_TAG, at + 1) >= 0) throw new Error(`the shell must hold exactly one ${SCRIPT_TAG}`);
  const headEnd = html.indexOf('</head>');
  if (headEnd < 0 || headEnd > at) throw new Error('the shell has no </head> before its script');
  const style = `<style>\n${inlineSafe(shell.css, 'loader.css')}</style>\n`;
  const loader = `<script>\nwindow.mergeRunPage = ${JSON.stringify(config)};\n${inlineSafe(shell.js, 'loader.js')}</script>\n`;
  return html.slice(0, headEnd) + headExtra + style + html.slice(headEnd, at) + loader + html.slice(at);
}

// The icons the manifest names, as [{ name, size }].
function manifestIcons(manifest) {
  const icons = JSON.parse(manifest).icons || [];
  return icons.map((icon) => {
    const match = /^icon-(\d+)\.png$/.exec(icon.src);
    if (!match || icon.sizes !== `${match[1]}x${match[1]}`) throw new Error(`manifest icon ${icon.src} ${icon.sizes}`);
    return { name: icon.src, size: Number(match[1]) };
  });
}

// The export names (minified by the link) of the game's start: the runtime's constructors
// and main, as emscripten's script binds them. The loader's warm-up worker runs these in a
// sandbox of its own (web/shell/loader.js). null when the script does not bind both (the
// page then starts without the warm-up).
function wasmEntryPoints(script) {
  const text = script.toString('utf8');
  const bound = (name) => {
    const match = new RegExp(`Module\\["${name}"\\]=Module\\["asm"\\]\\["([\\w$]+)"\\]`).exec(text);
    return match ? match[1] : null;
  };
  const main = bound('_main'), ctors = bound('___wasm_call_ctors');
  return main && ctors ? { main, ctors } : null;
}

function writeAtomically(file, data) {
  const temp = `${file}.tmp`;
  fs.writeFileSync(temp, data);
  fs.renameSync(temp, file);
}

// Writes the installable site into `siteDir` (which holds game.js and game.wasm). Returns
// { build, code }. `gameJs` may be given to use other script bytes than siteDir's (tests
// make "a new build" this way).
function makeSite({ shellHtml, shellDir, siteDir, iconDir, gameJs }) {
  const shell = readShell(shellDir);
  const script = gameJs !== undefined ? Buffer.from(gameJs) : fs.readFileSync(path.join(siteDir, 'game.js'));
  const wasm = fs.readFileSync(path.join(siteDir, 'game.wasm'));
  const icons = manifestIcons(shell.manifest).map((icon) => ({
    ...icon, bytes: fs.readFileSync(path.join(iconDir, `mergerun-${icon.size}.png`)),
  }));
  const code = sha256(script, wasm);
  const build = sha256(code, shellHtml, shell.css, shell.js, shell.sw, shell.manifest,
                       ...icons.map((icon) => icon.bytes)).slice(0, 16);

  // The page asks for its own icon (no favicon.ico guess) and names its manifest.
  const largest = icons[icons.length - 1];
  const small = icons.find((icon) => icon.size >= 192) || largest;
  const head = '<link rel="manifest" href="manifest.webmanifest">\n' +
    `<link rel="apple-touch-icon" href="${small.name}">\n`;
  let html = shellHtml.replace(/<link rel="icon" href="data:,">/,
                               `<link rel="icon" type="image/png" sizes="${small.size}x${small.size}" href="${small.name}">`);
  const config = { build, wasm: `game.wasm?v=${build}`, serviceWorker: 'sw.js' };
  const entry = wasmEntryPoints(script);
  if (entry) config.entry = entry;
  // The game's script reads the page's storage (engine/platform/web_settings_backend.cpp): the
  // loader opens it early (web/shell/loader.js).
  if (script.includes('mergerun_storage_get')) config.save = true;
  html = withLoader(html, shell, config, head);
  html = html.replace(SCRIPT_TAG, `<script src="game.js?v=${build}"></script>`);

  const extra = ['manifest.webmanifest', ...icons.map((icon) => icon.name)];
  const sw = shell.sw.replace(/__MERGERUN_BUILD__/g, build).replace(/__MERGERUN_CODE__/g, code)
    .replace(/__MERGERUN_EXTRA__/g, JSON.stringify(extra));
  if (/__MERGERUN_[A-Z]+__/.test(sw)) throw new Error('sw.js holds a placeholder this tool does not fill');

  if (gameJs !== undefined) writeAtomically(path.join(siteDir, 'game.js'), script);
  for (const icon of icons) writeAtomically(path.join(siteDir, icon.name), icon.bytes);
  writeAtomically(path.join(siteDir, 'manifest.webmanifest'), shell.manifest);
  writeAtomically(path.join(siteDir, 'sw.js'), sw);
  writeAtomically(path.join(siteDir, 'index.html'), html);  // last: it names the build
  return { build, code };
}

function makeSingleShell({ shellHtml, shellDir }) {
  return withLoader(shellHtml, readShell(shellDir), { single: true }, '');
}

function main(argv) {
  const [variant, shellPath, shellDir, ...rest] = argv;
  if (variant === 'site' && rest.length === 2) {
    const { build } = makeSite({ shellHtml: fs.readFileSync(shellPath, 'utf8'), shellDir, siteDir: rest[0], iconDir: rest[1] });
    console.log(`site: ${rest[0]} (build ${build})`);
    return 0;
  }
  if (variant === 'single' && rest.length === 1) {
    fs.mkdirSync(path.dirname(rest[0]), { recursive: true });
    writeAtomically(rest[0], makeSingleShell({ shellHtml: fs.readFileSync(shellPath, 'utf8'), shellDir }));
    return 0;
  }
  console.error('usage: node make_page.js site <index.html> <shell dir> <site dir> <icon dir>\n' +
                '       node make_page.js single <index.html> <shell dir> <out.html>');
  return 2;
}

if (require.main === module) process.exitCode = main(process.argv.slice(2));
module.exports = { makeSite, makeSingleShell, manifestIcons, wasmEntryPoints };
