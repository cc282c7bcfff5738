// The page build's game code replays the release build's scripted recording under node and
// must end in the same state hash as the native programs; a malformed recording is refused
// with exit code 2 there too. Run by ctest (web preset) after the release tests have written
// build/release/tests/app/scripted_play.{mrr,hash}; exits 77 (ctest: skipped) without them.
// Usage: node replay_check.js <mergerun_node.js> <release build dir>
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

const [program, releaseDir] = process.argv.slice(2);
const recording = path.join(releaseDir, 'tests/app/scripted_play.mrr');
const hashFile = path.join(releaseDir, 'tests/app/scripted_play.hash');
if (!fs.existsSync(recording) || !fs.existsSync(hashFile)) {
  console.log(`no ${recording}: run the release tests first (bash scripts/test.sh does)`);
  process.exit(77);
}
const expected = fs.readFileSync(hashFile, 'utf8').trim();

function run(command, args) {
  const r = spawnSync(command, args, { encoding: 'utf8', timeout: 300000 });
  return { code: r.status, output: (r.stdout || '') + (r.stderr || '') };
}
function hashOf(output) {
  const m = /state hash ([0-9a-f]{16})/.exec(output);
  return m ? m[1] : null;
}

let failed = false;
function check(what, ok, detail) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${ok ? '' : `\n${detail}`}`);
  if (!ok) failed = true;
}

const node = run(process.execPath, [program, '--replay', recording, '--headless']);
check(`page build under node: state hash ${hashOf(node.output)} = release ${expected}`,
      node.code === 0 && hashOf(node.output) === expected, node.output);

const native = path.join(releaseDir, 'app/mergerun-headless');
if (fs.existsSync(native)) {
  const n = run(native, ['--replay', recording, '--headless']);
  check(`native release program: state hash ${hashOf(n.output)} = ${expected}`,
        n.code === 0 && hashOf(n.output) === expected, n.output);
}

const bad = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'mergerun-replay-')), 'bad.mrr');
fs.writeFileSync(bad, 'mergerun-replay 9\nseed 1\n');
const refused = run(process.execPath, [program, '--replay', bad, '--headless']);
check('page build under node refuses another version with exit 2',
      refused.code === 2 && refused.output.includes('recording version 9 is not supported'), refused.output);
fs.rmSync(path.dirname(bad), { recursive: true, force: true });
process.exit(failed ? 1 : 0);
