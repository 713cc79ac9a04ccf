// The composer may send once there is text or a file and no upload is under way.
export const canSend = (text: string, uploading: boolean, files: number): boolean =>
  !uploading && (text.trim().length > 0 || files > 0);
