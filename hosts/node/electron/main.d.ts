// Types for @vornic/speech-recognition/electron/main.

/** The IPC channel used when none is given. */
export declare const defaultChannel: 'vornic-speech';

/** What the server accepts from a renderer as a language tag. */
export declare function isLanguageTag(value: unknown): value is string;

/** What is used of Electron's ipcMain. */
export interface IpcMainLike {
  on(channel: string, listener: (event: any, ...args: any[]) => void): unknown;
  removeListener(channel: string, listener: (...args: any[]) => void): unknown;
}

export interface ServeOptions {
  /** The helper executable, as for SpeechRecognition; never the renderer's choice. */
  helperPath?: string;
  /** The IPC channel; the preload must use the same. */
  channel?: string;
}

/** Serves SpeechRecognition to renderers; close() stops and aborts every live recognition. */
export declare function serveSpeechRecognition(
  ipcMain: IpcMainLike,
  options?: ServeOptions,
): { close(): void };
