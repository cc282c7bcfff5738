#!/usr/bin/env bash
# Installs the browser tests' npm packages (playwright-core, as pinned in
# web/package-lock.json) into web/node_modules. Never downloads a browser: the tests drive
# Debian's chromium. Idempotent: when web/node_modules already matches the lock file it does
# nothing.
set -euo pipefail
cd "$(dirname "$0")/../web"

# npm writes node_modules/.package-lock.json at the end of a successful install; when it is
# newer than the lock file, the install is current.
if [ -f node_modules/.package-lock.json ] && [ node_modules/.package-lock.json -nt package-lock.json ] \
   && [ -f node_modules/playwright-core/package.json ]; then
  echo "web_setup: web/node_modules is current, nothing to install"
  exit 0
fi

export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
npm ci --no-audit --no-fund --loglevel=error
echo "web_setup: installed $(node -p "require('playwright-core/package.json').version" 2>/dev/null || echo '?') of playwright-core"
