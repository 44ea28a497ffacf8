// Compiled with tsc --noEmit only: an ES-module Electron main process serving
// the pages, with Electron's ipcMain as its own declarations shape it.
import { isAppContent, serveSpeechRecognition } from '@vornic/speech-recognition/electron/main';

interface IpcMainEvent {
  sender: unknown;
  senderFrame: { url: string; origin: string } | null;
}
declare const ipcMain: {
  on(channel: string, listener: (event: IpcMainEvent, ...args: any[]) => void): typeof ipcMain;
  removeListener(channel: string, listener: (...args: any[]) => void): typeof ipcMain;
};
declare const isPackaged: boolean;

const server = serveSpeechRecognition(ipcMain, {
  helperPath: isPackaged ? '/opt/app/resources/vornic-speech' : undefined,
  // The app's files, and its development server while it is being written.
  allow: ({ url, origin, webContents }) => isAppContent(url, webContents) || (!isPackaged && origin === 'http://localhost:5173'),
  noSpeechTimeout: 5000,
});
serveSpeechRecognition(ipcMain, { channel: 'speech-2', maxRecognitions: 2, allow: async () => true });
server.close();

// @ts-expect-error allow answers with a boolean
serveSpeechRecognition(ipcMain, { allow: () => 'yes' });
// @ts-expect-error the renderer never chooses the helper; an option that does not exist
serveSpeechRecognition(ipcMain, { args: ['--evil'] });
