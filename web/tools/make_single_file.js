// Makes the single-file page: the page shell with its one external script (game.js, built
// with -sSINGLE_FILE=1 so the wasm is inside it) inlined, so the page makes no request at all.
//   node make_single_file.js <index.html> <game-single.js> <out.html>
'use strict';
const fs = require('fs');
const path = require('path');

function inlineScript(shell, script) {
  const tag = '<script src="game.js"></script>';
  const at = shell.indexOf(tag);
  if (at < 0 || shell.indexOf(tag, at + 1) >= 0) {
    throw new Error(`the shell must hold exactly one ${tag}`);
  }
  // Inside a script element the HTML parser ends the script at "</script" and changes state
  // at "<!--": escaping the "<" keeps the JavaScript the same (these only occur in strings
  // and regular expressions of the emitted code, where "\/" and "\!" mean "/" and "!").
  const safe = script.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
  return shell.slice(0, at) + '<script>' + safe + '</script>' + shell.slice(at + tag.length);
}

function main(argv) {
  if (argv.length !== 3) {
    console.error('usage: node make_single_file.js <index.html> <game-single.js> <out.html>');
    return 2;
  }
  const [shellPath, scriptPath, outPath] = argv;
  const shell = fs.readFileSync(shellPath, 'utf8');
  const script = fs.readFileSync(scriptPath, 'utf8');
  if (/\bgame\.wasm\b/.test(script) && !/data:application\/octet-stream;base64,/.test(script)) {
    throw new Error(`${scriptPath} loads game.wasm from the network: link it with -sSINGLE_FILE=1`);
  }
  const page = inlineScript(shell, script);
  fs.mkdirSync(path.dirname(outPath), { recursive: true });
  const temp = outPath + '.tmp';
  fs.writeFileSync(temp, page);
  fs.renameSync(temp, outPath);
  console.log(`single-file page: ${outPath} (${page.length} bytes)`);
  return 0;
}

if (require.main === module) process.exitCode = main(process.argv.slice(2));
module.exports = { inlineScript };
