// Serves a built page on this machine for a browser to open:
//   node web/tools/serve.js [dir] [port]
// dir defaults to the game's page in build/web (build it with the `web` preset first), port
// to 8080. Listens on 127.0.0.1 only; Ctrl-C stops it.
'use strict';
const path = require('path');
const { serve } = require('../tests/helpers');

const dir = path.resolve(process.argv[2] || path.join(__dirname, '../../build/web/web/site'));
const port = Number(process.argv[3] || 8080);
serve(dir, port).then((server) => {
  console.log(`serving ${dir} at ${server.origin}/ (Ctrl-C stops)`);
}, (error) => {
  console.error(`cannot serve on port ${port}: ${error.message}`);
  process.exitCode = 1;
});
