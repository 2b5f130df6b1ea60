// Starts `tervain --lsp` for .ulp files. The setting tervain.versions goes to
// the server at start and whenever it changes; a changed tervain.path starts
// the server anew.
const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function settings() {
  const configuration = vscode.workspace.getConfiguration('tervain');
  return { program: configuration.get('path') || 'tervain', versions: configuration.get('versions') };
}

function executable(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// The client only logs a program it cannot start to its output channel;
// finding it first lets the message say which setting to fix.
function found(program) {
  if (program.includes(path.sep))
    return executable(program);
  return (process.env.PATH || '').split(path.delimiter).some((folder) => folder && executable(path.join(folder, program)));
}

async function cannotStart(program, reason) {
  const open = 'Open Settings';
  const choice = await vscode.window.showErrorMessage(
    `Tervain: cannot start "${program}" (${reason}). Set "tervain.path" to the full path of the tervain program, ` +
      'or put it on the PATH of your login shell, which is where VS Code takes its PATH from.',
    open);
  if (choice === open)
    vscode.commands.executeCommand('workbench.action.openSettings', 'tervain.path');
}

async function start() {
  const { program, versions } = settings();
  if (!found(program)) {
    cannotStart(program, program.includes(path.sep) ? 'no such program' : 'not on the PATH');
    return;
  }
  client = new LanguageClient(
    'tervain',
    'Tervain',
    { command: program, args: ['--lsp'] },
    {
      documentSelector: [{ language: 'ulp' }],
      initializationOptions: { versions },
      synchronize: { configurationSection: 'tervain' },
    });
  try {
    await client.start();
  } catch (error) {
    client = undefined;
    cannotStart(program, String(error));
  }
}

async function stop() {
  const running = client;
  client = undefined;
  if (running)
    await running.stop();
}

function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (change) => {
      if (change.affectsConfiguration('tervain.path')) {
        await stop();
        await start();
      }
    }),
    { dispose: stop });
  return start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
