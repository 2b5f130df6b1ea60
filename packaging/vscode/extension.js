// Starts `tervain --lsp` for .ulp files; the setting tervain.versions goes to
// the server at start and whenever it changes.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  client = new LanguageClient(
    'tervain',
    'Tervain',
    { command: 'tervain', args: ['--lsp'] },
    {
      documentSelector: [{ language: 'ulp' }],
      initializationOptions: { versions: vscode.workspace.getConfiguration('tervain').get('versions') },
      synchronize: { configurationSection: 'tervain' },
    });
  context.subscriptions.push(client);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
